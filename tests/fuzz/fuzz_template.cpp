// Fuzz target: the report template loader. Any bytes must load or be refused with an
// error, never crash, hang or exhaust the stack; a loaded template must prepare.
#include "Report.h"
#include "TemplateLoader.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {

// Preparing pages measures text, which needs fonts, which need a GUI application.
void ensureApplication() {
    if (QCoreApplication::instance()) {
        return;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    static int argc = 1;
    static char name[] = "fuzz_template";
    static char *argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    ensureApplication();
    const report::LoadResult loaded =
        report::ParseTemplate(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    if (loaded.ok) {
        report::Report report;
        report.setTemplate(loaded.report);
        report.prepare();
    }
    return 0;
}
