#pragma once

#include "TemplateModel.h"

#include <QHash>
#include <QXmlStreamAttributes>

namespace velmora::report {

// The attributes of one template element, read with the file's conventions: numbers with a comma
// or a point, True/False, Delphi colours. A value that cannot be read refuses the template.
class Attributes {
public:
    Attributes(QString element, const QXmlStreamAttributes& attributes);
    Attributes(QString element, QHash<QString, QString> values);

    bool has(const QString& name) const { return values_.contains(name); }
    QString text(const QString& name, const QString& fallback = {}) const;
    double number(const QString& name, double fallback) const;
    double length(const QString& name, double fallback) const;  // geometry, range-checked
    int integer(const QString& name, int fallback) const;
    bool boolean(const QString& name, bool fallback) const;
    QColor color(const QString& name, const QColor& fallback) const;

    void readFont(const QString& prefix, FontSpec& font) const;
    void readFrame(const QString& prefix, FrameSpec& frame) const;
    void readFill(QColor& fill) const;

private:
    [[noreturn]] void refuse(const QString& name, const QString& why) const;

    QString element_;
    QHash<QString, QString> values_;
};

// Delphi TColor (0x00BBGGRR, clNone, system colours) to a colour; invalid for "no colour".
QColor colorFromDelphi(qint64 value);
LineStyle lineStyleFromName(const QString& name);

}  // namespace velmora::report
