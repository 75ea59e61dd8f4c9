#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace velmora::report {

using AttributeList = QHash<QString, QString>;

// The collections older templates keep in the report's PropData attribute: a hex dump of a
// Delphi binary property stream whose list items are XML attribute lists.
struct PropDataCollections {
    std::vector<AttributeList> dataSets;
    std::vector<AttributeList> variables;
};

PropDataCollections decodeReportPropData(const QString& hex);

// The image file inside a picture's Picture.PropData (PNG, BMP, JPEG or GIF bytes); empty when
// it holds no image the engine can read.
QByteArray decodePicturePropData(const QString& hex);

// Parses ` Name="x" Value="y"` as the attributes of one element.
AttributeList parseAttributeList(const QString& text);

}  // namespace velmora::report
