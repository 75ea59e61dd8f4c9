#pragma once

#include "Expression.h"
#include "FormatSettings.h"

#include <QDateTime>

namespace velmora::report {

// What an expression reads while it is evaluated; the layout engine provides it.
class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;
    virtual QVariant field(const ExprNode& node) = 0;
    virtual QVariant variable(const QString& name) = 0;  // report and system variables
    virtual QVariant aggregate(const ExprNode& node) = 0;
    virtual const FormatSettings& formatSettings() const = 0;
    virtual QDateTime now() const = 0;
};

// Evaluates with loose Variant-style typing; throws ReportError for what cannot be computed.
QVariant evaluate(const ExprNode& node, ExpressionContext& context);

// Conversions shared with the functions.
double toNumber(const QVariant& v);
bool toBoolean(const QVariant& v);
bool isNumeric(const QVariant& v);
bool isNullValue(const QVariant& v);

// Built-in functions (IIF is handled by the evaluator itself, arguments unevaluated).
QVariant callFunction(const QString& name, const std::vector<QVariant>& args, ExpressionContext& context);

}  // namespace velmora::report
