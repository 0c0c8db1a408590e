// Fuzz target: the expression evaluator, with a host whose user functions evaluate their
// arguments again (as the print windows' CHECKEMT and FORMATSHOW do).
#include "Expression.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    report::ExpressionHost host;
    host.getValue = [](const QString &name, report::Value &value) {
        value = report::Value::ofText(name);
    };
    host.userFunction = [&host](const QString &, const QStringList &args, report::Value &result) {
        report::Evaluator inner(host);
        result = inner.evaluate(args.value(0));
    };
    report::Evaluator evaluator(host);
    evaluator.expand(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
