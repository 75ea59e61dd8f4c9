/*
 * Shows an invoice's sending state as a clickable label next to an anchor label.
 * showInvoiceSending finds or creates the label as a direct child of the anchor's parent and
 * places it right after the anchor in whichever box layout holds it. It then colours and fills the
 * label from the invoice's sending record. The agency's answer is stored on the label as a
 * property, which the click handler reads.
 */
#include "InvoiceSendingLabel.h"

#include "platform/ui/UserDialogs.h"
#include "verifactu/sending/Status.h"

#include <QBoxLayout>
#include <QLabel>
#include <QVariant>

namespace velmora::verifactu::screens {

namespace {

QLabel* sendingLabel(QLabel* anchor)
{
    QWidget* parent = anchor->parentWidget();
    // Looked up by object name among direct children only, so each parent holds at most one such
    // label.
    if (auto* existing = parent->findChild<QLabel*>(QStringLiteral("labelenvio"), Qt::FindDirectChildrenOnly))
        return existing;
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("labelenvio"));
    label->setTextFormat(Qt::RichText);
    label->setToolTip(QStringLiteral("Pulse para ver la respuesta de la Agencia Tributaria"));
    // The handler reads the property at click time, so it shows the answer set by the latest call.
    QObject::connect(label, &QLabel::linkActivated, label, [label](const QString&) {
        const QString text = label->property("respuesta").toString();
        if (!text.isEmpty())
            ui::UserDialogs::current().showMessage(text);
    });
    return label;
}

// The anchor may sit in a layout nested in its parent's: find the box that holds it.
QBoxLayout* rowOf(QLayout* layout, QWidget* w)
{
    if (!layout)
        return nullptr;
    // A layout that holds the anchor but is not a box layout (a grid, say) yields null, and the
    // label is left out of any layout.
    if (layout->indexOf(w) >= 0)
        return qobject_cast<QBoxLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i)
        if (QBoxLayout* inside = rowOf(layout->itemAt(i)->layout(), w))
            return inside;
    return nullptr;
}

}  // namespace

void showInvoiceSending(QLabel* anchor, db::Connection& connection, const InvoiceKey& invoice, bool shown)
{
    QWidget* parent = anchor->parentWidget();
    QLabel* label = parent->findChild<QLabel*>(QStringLiteral("labelenvio"), Qt::FindDirectChildrenOnly);
    if (!label) {
        // Nothing to hide when no label was ever made.
        if (!shown)
            return;
        label = sendingLabel(anchor);
        if (QBoxLayout* row = rowOf(parent->layout(), anchor); row && row->indexOf(label) < 0)
            row->insertWidget(row->indexOf(anchor) + 1, label);
    }
    const sending::InvoiceSending s = shown ? sending::invoiceSending(connection, invoice) : sending::InvoiceSending{};
    // Hidden when the invoice has no sending record.
    label->setVisible(shown && s.registro != 0);
    if (!shown || s.registro == 0)
        return;
    const QString colour = s.estado == "rechazado" ? QStringLiteral("#b00020")
                           : s.estado == "errores" ? QStringLiteral("#b06000")
                           : s.estado == "enviado" ? QStringLiteral("#006000")
                                                   : QStringLiteral("#404040");
    // The caption is escaped because the label renders rich text.
    label->setText(QStringLiteral("Envío: <a href=\"#\" style=\"color:%1\">%2</a>")
                       .arg(colour, QString::fromStdString(sending::stateCaption(s.estado)).toHtmlEscaped()));
    label->setProperty("respuesta", QString::fromStdString(sending::answerText(s)));
}

}  // namespace velmora::verifactu::screens
