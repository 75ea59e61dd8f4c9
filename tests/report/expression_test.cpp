// Expressions and display formats as a text object prints them, through the whole engine.
#include "ReportTestSupport.h"

#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateLoader.h"
#include "platform/report/ValueFormat.h"

#include <gtest/gtest.h>

using namespace velmora::report;
using namespace velmora::report::test;

namespace {

// Escapes text for a double-quoted XML attribute: toHtmlEscaped covers &, <, >, and the double
// quote, and the apostrophe becomes &#39;, so O'Brien is written as O&#39;Brien and reaches the
// engine unchanged.
QByteArray xmlAttr(const QString& s)
{
    return s.toHtmlEscaped().replace(QStringLiteral("'"), QStringLiteral("&#39;")).toUtf8();
}

// Prints one wide text object over one record of "ds" and returns what it shows.
QString shown(const QString& text, const QByteArray& extraAttributes = {}, const QHash<QString, QString>& variables = {})
{
    // The memo is 2000 wide with WordWrap off so each result stays on one line, and the template
    // declares the variable Declared, which the "[Declared]|" case expects to print as nothing.
    // extraAttributes is spliced in raw before Text, so callers must pass attribute text that is
    // already escaped.
    const QByteArray xml = "<?xml version=\"1.0\"?><TfrxReport><Variables><item Name=\"Declared\" Value=\"''\"/></Variables>"
                           "<TfrxReportPage Name=\"P\"><TfrxMasterData Name=\"Band\" Height=\"40\" Top=\"10\" DataSetName=\"ds\">"
                           "<TfrxMemoView Name=\"Memo1\" Width=\"2000\" Height=\"40\" WordWrap=\"False\" " + extraAttributes
                         + " Text=\"" + xmlAttr(text) + "\"/></TfrxMasterData></TfrxReportPage></TfrxReport>";
    // One row whose fields serve the cases: integer n 7, price 1234.5, a name with an apostrophe,
    // a date, a null field for null arithmetic, and a 0.0 for division by zero and HideZeros.
    auto ds = dataSet(QStringLiteral("ds"),
                      {QStringLiteral("n"), QStringLiteral("price"), QStringLiteral("name"), QStringLiteral("day"),
                       QStringLiteral("nothing"), QStringLiteral("zero")},
                      {{qlonglong(7), 1234.5, QStringLiteral("O'Brien"), QDate(2021, 3, 15), QVariant(), 0.0}});
    Report r(TemplateLoader::load(xml, QStringLiteral("t.fr3")), QStringLiteral("t.fr3"));
    r.setDataSet(*ds);
    // A fixed start time makes Now, Date and Time print the same on every run: 6 May 2024
    // 07:08:09, as the expectations spell out.
    r.setStartTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        r.setTextVariable(it.key(), it.value());
    // Only page 0 is read; its texts are joined with newlines, so one memo normally yields exactly
    // its own line.
    return r.prepare().pageTexts(0).join(u'\n');
}

TEST(Expressions, EvaluateAndPrintAsTheTemplateLanguageMeans)
{
    // Worked cases: 7 * 1234.5 = 8641.5 prints "8641,5"; 15 March plus 30 days is 14 April; IIF
    // leaves its untaken branch unevaluated, so 1 / 0 raises nothing; 3 or 4 on integers gives 7;
    // Round(2.5) is 2 and Round(3.5) is 4; a null prints empty, and adding 1 or 'x' to it gives 1
    // or x.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[2 + 3 * 4]", "14"},
        {"[(2 + 3) * 4]", "20"},
        {"[7 / 2]", "3,5"},
        {"[7 div 2] [7 mod 2]", "3 1"},
        {"[-<ds.\"n\"> + 1]", "-6"},
        {"[<ds.\"n\"> * <ds.\"price\">]", "8641,5"},
        {"Total: [ds.\"price\"] €", "Total: 1234,5 €"},
        {"[<ds.\"name\"> + ' (' + <ds.\"n\"> + ')']", "O'Brien (7)"},
        {"[IIF(<ds.\"n\"> > 5, 'grande', 'pequeño')]", "grande"},
        {"[IIF(<ds.\"n\"> = 0, 1 / 0, 'sin dividir')]", "sin dividir"},
        {"[not (1 = 2)] [(1 < 2) and (2 < 1)] [3 or 4]", "True False 7"},
        {"[<ds.\"name\"> <> 'x']", "True"},
        {"['a''b' + #65]", "a'bA"},
        {"[FormatFloat('#,##0.00', 1234567.891)]", "1.234.567,89"},
        {"[FormatFloat('0.00;(0.00);cero', -2.5)] [FormatFloat('0.00;(0.00);cero', 0)]", "(2,50) cero"},
        {"[FormatFloat('#.##', 0.5)] [FormatFloat('000', 7)]", ",5 007"},
        {"[Format('%2d%10.2f%8.2f ', [10, 100, 10])]|", "10    100,00   10,00 |"},
        {"[Format('%s-%5.1f-%-4d|', ['x', 2.25, 3])]", "x-  2,3-3   |"},
        {"[Format('%.2n %m', [1234567.5, 3])]", "1.234.567,50 3,00 €"},
        {"[FormatDateTime('dd/mm/yyyy hh:nn', <ds.\"day\"> + 30)]", "14/04/2021 00:00"},
        {"[FormatDateTime('d \"de\" mmmm \"de\" yyyy, hh:mm', Now)]", "6 de mayo de 2024, 07:08"},
        {"[<ds.\"day\">]", "15/03/2021"},
        {"[Date] [Time]", "06/05/2024 07:08:09"},
        {"[Copy('Albarán', 1, 4)][Pos('b', 'Albarán')][Length('ñandú')]", "Alba35"},
        {"[UpperCase(Trim('  fresa '))][LowerCase('KG')]", "FRESAkg"},
        {"[Round(2.5)] [Round(3.5)] [Trunc(-2.7)] [Abs(-3)] [IntToStr(Round(<ds.\"price\">))]", "2 4 -2 3 1234"},
        {"[StrToFloat('2,5') * 2] [StrToInt('12') + 1] [FloatToStr(0.1 + 0.2)]", "5 13 0,3"},
        {"[<ds.\"nothing\">]|[<ds.\"nothing\"> + 1]|[<ds.\"nothing\"> + 'x']", "|1|x"},
        {"[<ds.\"price\"> #n%2.2f] [<ds.\"price\"> #n%2,2f] [<ds.\"price\"> #n#,##0.000]", "1234,50 1234,50 1.234,500"},
        {"[<ds.\"day\"> #dyyyy-mm-dd] [(1 = 1) #bno,sí]", "2021-03-15 sí"},
        {"[Page#] / [TotalPages#] [Page] [Line] [Line#]", "1 / 1 1 1 1"},
        {"[Declared]|", "|"},
        {"[ds.\"n\"] [] sin cerrar [", "7 [] sin cerrar ["},
        {"[EncodeDate(2019, 6, 12)]", "12/06/2019"},
    };
    for (const auto& c : cases) {
        // Names the template text in any failure, so a failing row of the table can be found.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}

TEST(Expressions, DisplayFormatsAndHiddenZerosApplyToEveryValueButNotToLiteralText)
{
    // The numeric format reaches both fields, so the integer 7 prints as "7,00", while the words
    // around them are left alone.
    EXPECT_EQ(shown(QStringLiteral("Neto [ds.\"price\"] de [ds.\"n\"]"),
                    "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"#,##0.00\""),
              QStringLiteral("Neto 1.234,50 de 7,00"));
    // DecimalSeparator overrides the comma, so 1234.5 through %2.2f prints "1234.50".
    EXPECT_EQ(shown(QStringLiteral("[ds.\"price\"]"),
                    "DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"%2.2f\" DisplayFormat.DecimalSeparator=\".\""),
              QStringLiteral("1234.50"));
    EXPECT_EQ(shown(QStringLiteral("[ds.\"day\"]"), "DisplayFormat.Kind=\"fkDateTime\" DisplayFormat.FormatStr=\"dd mmm yy\""),
              QStringLiteral("15 mar 21"));
    // HideZeros blanks only the zero value; 7 still prints, giving "xy7".
    EXPECT_EQ(shown(QStringLiteral("x[ds.\"zero\"]y[ds.\"n\"]"), "HideZeros=\"True\""), QStringLiteral("xy7"));
    // A hidden zero stays empty even when a numeric format would otherwise turn it into "0,00".
    EXPECT_EQ(shown(QStringLiteral("[ds.\"zero\"]"), "HideZeros=\"True\" DisplayFormat.Kind=\"fkNumeric\" DisplayFormat.FormatStr=\"#,##0.00\""),
              QString());
    // With AllowHTMLTags the tags are dropped and &amp; prints as a plain ampersand.
    EXPECT_EQ(shown(QStringLiteral("<b>[ds.\"name\"]</b> &amp; <font color=\"#909090\">gris</font>"), "AllowHTMLTags=\"True\""),
              QStringLiteral("O'Brien & gris"));
}

TEST(Expressions, TextVariablesPrintAsTheyAreEvenWithQuotes)
{
    // The variable's value, with its quotes and brackets, prints literally and is not read as an
    // expression.
    EXPECT_EQ(shown(QStringLiteral("[FORMAPAGO]"), {}, {{QStringLiteral("FORMAPAGO"), QStringLiteral("PAGO 'CONTADO' [1]")}}),
              QStringLiteral("PAGO 'CONTADO' [1]"));
    // quoted doubles each apostrophe and wraps the result in single quotes.
    EXPECT_EQ(Report::quoted(QStringLiteral("it's")), QStringLiteral("'it''s'"));
}

TEST(Expressions, FaultsAreReportedWithTheObjectAndTheExpression)
{
    const struct {
        const char* text;
        const char* says;
    } cases[] = {
        {"[1 +]", "Memo1"},
        {"[<ds.\"n\"]", "falta «>»"},
        {"[Nadie]", "variable desconocida «Nadie»"},
        {"[<otro.\"campo\">]", "conjunto de datos «otro»"},
        {"[<ds.\"noexiste\">]", "no tiene el campo «noexiste»"},
        {"[<ds.\"n\"> / <ds.\"zero\">]", "división por cero"},
        {"[RetornaEmpresa('X')]", "función desconocida «RETORNAEMPRESA»"},
        {"[<ds.\"name\"> * 2]", "no se puede aplicar «*»"},
        {"[Copy('a')]", "no admite 1 argumentos"},
        {"[SUM(SUM(<ds.\"n\">))]", "un agregado dentro de otro"},
        {"[(((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((((1]",
         "anidamiento excesivo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            shown(QString::fromUtf8(c.text));
            // ADD_FAILURE records the miss but lets the loop go on to the remaining cases, where
            // FAIL would end the test.
            ADD_FAILURE() << "no error";
        } catch (const ReportError& e) {
            // Only a fragment must match; the full message is streamed so a failure shows what was
            // actually said.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.says))) << e.message().toStdString();
        }
    }
}

TEST(ValueFormat, DelphiMasksAndFormats)
{
    // The expectations below assume that default settings use comma decimals, period grouping and
    // Spanish day names.
    const FormatSettings es;
    // -0.004 rounds to zero and prints without a minus sign.
    EXPECT_EQ(QString::fromStdString(numberFormatter(es).number(-0.004, "#,##0.00")), QStringLiteral("0,00"));
    EXPECT_EQ(QString::fromStdString(numberFormatter(es).number(1500, "#,##0.00 €")), QStringLiteral("1.500,00 €"));
    // 12345 in scientific form with two decimals becomes 1,23E+04.
    EXPECT_EQ(QString::fromStdString(numberFormatter(es).number(12345, "0.00E+00")), QStringLiteral("1,23E+04"));
    // Optional decimal places that come out zero are dropped along with the separator: "12", not
    // "12,".
    EXPECT_EQ(QString::fromStdString(numberFormatter(es).number(12, "#,##0.##")), QStringLiteral("12"));
    EXPECT_EQ(delphiFormat(QStringLiteral("%g|%e|%x|%%"), {0.5, 1234.5, 255}, es), QStringLiteral("0,5|1,23450000000000E+003|FF|%"));
    // The precision pads 7 to three digits as 007, and the width then pads with spaces to five
    // characters.
    EXPECT_EQ(delphiFormat(QStringLiteral("%5.3d"), {7}, es), QStringLiteral("  007"));
    // 2 January 2024 is a Tuesday, hence "mar"; d and m print without leading zeros.
    EXPECT_EQ(formatDateTime(QStringLiteral("hh:mm:ss ddd d/m/yy"), QDateTime(QDate(2024, 1, 2), QTime(13, 4, 5)), es),
              QStringLiteral("13:04:05 mar 2/1/24"));
    EXPECT_EQ(plainText(QVariant(1e20), es), QStringLiteral("1E20"));
}

}  // namespace
