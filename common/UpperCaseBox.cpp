#include "UpperCaseBox.h"

#include <QLineEdit>
#include <QValidator>

namespace velmora::common {

namespace {
// A validator may rewrite what is being entered before the box takes it.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};
}  // namespace

void upperCaseBox(QLineEdit& box)
{
    box.setValidator(new UpperCase(&box));
}

}  // namespace velmora::common
