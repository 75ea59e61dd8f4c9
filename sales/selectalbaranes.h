#pragma once

#include "ui_selectalbaranes.h"

#include "platform/ui/Screen.h"

namespace velmora::sales {

class Tffacturas;

// "Selecionar Albaranes": over the open invoice screen's lists, the notes of the invoice's company,
// customer and series that have no invoice yet (upper grid) and the notes in the invoice (lower);
// the two small buttons move the selected note into the invoice or out of it.
class Tfseleccionaralbaranes : public ui::Screen, public Ui::fseleccionaralbaranes {
    Q_OBJECT
public:
    Tfseleccionaralbaranes(Tffacturas& invoices, QWidget* parent = nullptr);
    ~Tfseleccionaralbaranes() override;

    void btALnuevoClick();
    void Button1Click();

protected:
    void FormKeyDown(ui::KeyDown& key) override;
    void FormKeyPress(ui::KeyPress& key) override;

private:
    void rereadNotes();

    Tffacturas& invoices_;
};

// The open dialog, while it is open.
inline Tfseleccionaralbaranes* fseleccionaralbaranes = nullptr;

}  // namespace velmora::sales
