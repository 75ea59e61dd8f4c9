#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace velmora::report {

// A parsed template expression (Pascal syntax: <ds."field">, <Var>, literals, operators,
// function calls, [a, b] lists). The engine binds field and aggregate nodes to slots once.
struct ExprNode {
    enum class Kind { Literal, Field, Variable, Unary, Binary, Call, List };

    Kind kind = Kind::Literal;
    QVariant value;  // Literal
    QString name;    // Field: data set; Variable, Call: name; Unary, Binary: operator (lower case)
    QString field;   // Field
    std::vector<std::unique_ptr<ExprNode>> args;
    int slot = -1;   // set by the engine: field slot or aggregate slot

    bool isAggregate() const;
};

class Expression {
public:
    Expression() = default;
    // Throws ReportError naming the expression and where it fails.
    static Expression parse(const QString& text);

    bool isEmpty() const { return !root_; }
    ExprNode* root() const { return root_.get(); }
    const QString& text() const { return text_; }

private:
    QString text_;
    std::unique_ptr<ExprNode> root_;
};

}  // namespace velmora::report
