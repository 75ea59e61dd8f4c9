#pragma once

#include "ui_acercade.h"

#include <QDialog>
#include <QString>

namespace velmora::verifactu::screens {

// The producer's statement ("declaración responsable") of the program as built.
QString declarationText();

// "Acerca de Velmora": the version and the producer's statement, which can be saved as a file.
class Tfacercade : public QDialog, public Ui::Tfacercade {
public:
    explicit Tfacercade(QWidget* parent = nullptr);

    void btguardarClick();
};

inline Tfacercade* facercade = nullptr;

}  // namespace velmora::verifactu::screens
