/*
 * Shows the bound field's text, formatted with format_, refreshed when the link calls showField or
 * the format changes.
 */
#include "DBText.h"

#include "FieldText.h"

#include "platform/db/Field.h"

namespace velmora::ui {

DBText::DBText(QWidget* parent) : QLabel(parent), link_([this] { showField(); }, [] {})
{
    // Plain text, so field values are never read as markup.
    setTextFormat(Qt::PlainText);
}

void DBText::setDisplayFormat(const QString& format)
{
    format_ = format;
    showField();
}

void DBText::showField()
{
    const db::Field* f = link_.field();
    setText(f ? displayText(*f, format_) : QString());
}

}  // namespace velmora::ui
