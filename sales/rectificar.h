#pragma once

#include "ui_rectificar.h"

#include "verifactu/Rectifying.h"

#include <QDialog>

#include <string>
#include <vector>

namespace velmora::sales {

// "Factura rectificativa": how an issued invoice is to be rectified (type R1-R4, by differences or
// by substitution) and in which of its company's series.
class Tfrectificar : public QDialog, public Ui::frectificar {
public:
    Tfrectificar(const QString& invoice, const std::vector<std::string>& series, const std::string& proposed,
                 QWidget* parent = nullptr);

    std::string tipo() const;
    verifactu::RectifyingMethod metodo() const;
    std::string serie() const;
};

}  // namespace velmora::sales
