/*
 * Tests the command-line front end with two sample actions and with the program's own actions. The
 * tests cover the help and version text, how an action receives its option values, and how its
 * return value or exception becomes the status. They also cover the refusal, with status 2, of
 * input that cannot run. runWith builds a CommandLine, puts the program name first and captures
 * output and errors in strings, with empty input.
 */
#include "app/CommandLine.h"

#include <QTextStream>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace velmora::app;

namespace {

struct Outcome {
    int status = -1;
    QString out, err;
};

// Two actions sharing --empresa, the way the real ones do.
QList<CommandAction> sampleActions(QStringList* seen)
{
    const QCommandLineOption empresa(QStringLiteral("empresa"), QStringLiteral("La empresa."), QStringLiteral("N"));
    return {
        {QStringLiteral("imprimir"), QStringLiteral("Imprime."),
         {empresa, QCommandLineOption(QStringLiteral("pdf"), QStringLiteral("El archivo."), QStringLiteral("ARCHIVO"))},
         [seen](CommandContext& c) {
             *seen << QString::number(c.number(QStringLiteral("empresa"))) << c.value(QStringLiteral("pdf"));
             c.out << "hecho\n";
             return 0;
         }},
        {QStringLiteral("verificar"), QStringLiteral("Verifica."), {empresa},
         [](CommandContext& c) -> int {
             // Company 9 makes the action throw, which the test expects to become status 1 with
             // the message on the error stream.
             if (c.number(QStringLiteral("empresa")) == 9)
                 throw std::runtime_error("la empresa 9 no existe");
             return 3;
         }},
    };
}

Outcome runWith(QList<CommandAction> actions, QStringList arguments)
{
    CommandLine line(std::move(actions));
    // The program name goes first, as in argv, so the test's arguments follow it.
    arguments.prepend(QStringLiteral("velmora"));
    Outcome r;
    QString input;
    QTextStream out(&r.out), err(&r.err), in(&input);
    r.status = line.run(line.parse(arguments), out, err, in);
    return r;
}

TEST(CommandLine, HelpAndVersionAnswerInSpanishAndListEveryActionWithItsValues)
{
    const Outcome help = runWith(sampleActions(nullptr), {QStringLiteral("--help")});
    EXPECT_EQ(help.status, 0);
    for (const char* text : {"Uso: velmora", "--version", "Muestra la versión", "--imprimir", "Imprime.",
                             "--empresa <N>", "--pdf <ARCHIVO>", "--verificar", "Verifica."})
        EXPECT_TRUE(help.out.contains(QString::fromUtf8(text))) << text << "\n" << help.out.toStdString();
    // -h must give exactly the same text as --help.
    EXPECT_EQ(runWith(sampleActions(nullptr), {QStringLiteral("-h")}).out, help.out);

    const Outcome version = runWith({}, {QStringLiteral("--version")});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, QStringLiteral("Velmora " VELMORA_VERSION "\n"));

    // The program's own actions are all in its help.
    const Outcome real = runWith(commandActions(), {QStringLiteral("--help")});
    for (const CommandAction& a : commandActions())
        EXPECT_TRUE(real.out.contains(QStringLiteral("--") + a.name)) << a.name.toStdString();
}

TEST(CommandLine, AnActionGetsItsValuesAndItsStatusBecomesTheProgramsStatus)
{
    QStringList seen;
    // --pdf=/tmp/f.pdf checks the name=value form next to the separate-value form of --empresa.
    const Outcome r = runWith(sampleActions(&seen), {"--imprimir", "--empresa", "4", "--pdf=/tmp/f.pdf"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(seen, QStringList({"4", "/tmp/f.pdf"}));
    EXPECT_EQ(r.out, "hecho\n");
    // An action's own non-zero status, here 3, becomes the program's status unchanged.
    EXPECT_EQ(runWith(sampleActions(nullptr), {"--verificar", "--empresa", "1"}).status, 3);

    const Outcome failed = runWith(sampleActions(nullptr), {"--verificar", "--empresa", "9"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(failed.err.contains("la empresa 9 no existe")) << failed.err.toStdString();
}

TEST(CommandLine, WhatCannotRunAsTypedIsRefusedWithStatus2AndAReason)
{
    const struct {
        QStringList arguments;
        const char* says;
    } cases[] = {
        {{"--imprimr"}, "Opción desconocida: --imprimr"},
        {{"--imprimir", "--empresa"}, "Falta el valor de --empresa"},
        {{"--imprimir", "--pdf", "x.pdf"}, "Falta --empresa"},
        {{"--imprimir", "--empresa", "uno", "--pdf", "x.pdf"}, "--empresa uno: debe ser un número entero"},
        {{"--imprimir", "--verificar", "--empresa", "1"}, "Solo una acción cada vez"},
        {{"--empresa", "1"}, "--empresa solo tiene sentido con una acción"},
        {{"factura.pdf"}, "Sobra «factura.pdf»"},
        {{"--version=2"}, "--version no lleva valor"},
    };
    for (const auto& c : cases) {
        QStringList seen;
        const Outcome r = runWith(sampleActions(&seen), c.arguments);
        EXPECT_EQ(r.status, 2) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << c.says << " / " << r.err.toStdString();
        // No refused input may reach the action, so seen stays empty.
        EXPECT_TRUE(seen.isEmpty());
    }
}

}  // namespace
