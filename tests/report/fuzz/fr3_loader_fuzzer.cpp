// libFuzzer target: any bytes given to the template loader, and what loads laid out, either
// work or fail with ReportError: no crash, no hang, no undefined behaviour.
//
//   cmake -S . -B build/fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang -DVELMORA_FUZZ=ON
//   cmake --build build/fuzz --target fr3_loader_fuzzer
//   build/fuzz/tests/report/fr3_loader_fuzzer -max_total_time=120 build/fuzz/corpus reports tests/report/fixtures
#include "platform/report/Report.h"
#include "platform/report/ReportError.h"
#include "platform/report/TemplateLoader.h"

#include <QGuiApplication>

#include <cstdint>
#include <cstdlib>

using namespace velmora::report;

namespace {

// Fonts and images need a GUI application; one for the whole run.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fr3_loader_fuzzer";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;
}

bool smallEnoughToLayOut(const ReportTemplate& t)
{
    for (const ReportPage& p : t.pages)
        for (const Band& b : p.bands)
            if (b.rowCount > 200)
                return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ensureApplication();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        ReportTemplate tpl = TemplateLoader::load(bytes, QStringLiteral("fuzz.fr3"));
        if (!smallEnoughToLayOut(tpl))
            return 0;
        Report report(std::move(tpl), QStringLiteral("fuzz.fr3"));
        report.prepare();
    } catch (const ReportError&) {
    }
    return 0;
}
