/*
 * Fills the rectifying-invoice dialog from what the caller passes and reads the choices back
 * through three getters. The type comes from the code kept as each type entry's data, the method
 * from the method combo's position, and the series from the series combo's text. The two buttons
 * only accept or reject the dialog.
 */
#include "rectificar.h"

#include "platform/ui/Handlers.h"

namespace velmora::sales {

Tfrectificar::Tfrectificar(const QString& invoice, const std::vector<std::string>& series, const std::string& proposed,
                           QWidget* parent)
    : QDialog(parent)
{
    setupUi(this);
    labelfactura->setText(invoice);
    // Each entry shows the UTF-8 description and carries the Latin-1 code as its data, which is
    // what tipo() returns.
    for (const verifactu::RectifyingType& t : verifactu::rectifyingTypes)
        combotipo->addItem(QString::fromUtf8(t.description), QString::fromLatin1(t.code));
    combotipo->setCurrentIndex(combotipo->count() - 1);  // R4, the usual case
    for (const std::string& s : series)
        comboserie->addItem(QString::fromStdString(s));
    // On an editable combo this shows the proposed series even when it is not in the list;
    // otherwise only a matching entry is selected.
    comboserie->setCurrentText(QString::fromStdString(proposed));
    ui::onClick(btaceptar, [this] { accept(); });
    ui::onClick(btcancelar, [this] { reject(); });
}

std::string Tfrectificar::tipo() const
{
    return combotipo->currentData().toString().toStdString();
}

verifactu::RectifyingMethod Tfrectificar::metodo() const
{
    // Only index 1 means substitution; any other index, including -1 when nothing is chosen, gives
    // differences.
    return combometodo->currentIndex() == 1 ? verifactu::RectifyingMethod::Substitution
                                            : verifactu::RectifyingMethod::Differences;
}

std::string Tfrectificar::serie() const
{
    return comboserie->currentText().toStdString();
}

}  // namespace velmora::sales
