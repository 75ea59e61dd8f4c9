/*
 * Decodes PropData hex dumps. fromHex checks the text and turns it into bytes, DfmReader walks the
 * property stream one value at a time, and each decoder picks the named properties it needs from
 * the top-level name/value pairs. Report collections come back as attribute lists parsed from the
 * strings of each list item; pictures come back as raw image file bytes. Malformed input throws
 * ReportError through damaged().
 */
#include "PropData.h"

#include "ReportError.h"

#include <QXmlStreamReader>

#include <cstring>

namespace velmora::report {
namespace {

[[noreturn]] void damaged(const QString& why)
{
    throw ReportError(QStringLiteral("PropData dañado: %1").arg(why));
}

QByteArray fromHex(const QString& hex)
{
    // Checked first because QByteArray::fromHex skips characters it cannot read instead of
    // failing; non-ASCII characters are mapped to 'x' so that they fail as well.
    if (hex.size() % 2 != 0)
        damaged(QStringLiteral("longitud impar"));
    for (QChar c : hex)
        if (!isxdigit(c.unicode() < 128 ? c.toLatin1() : 'x'))
            damaged(QStringLiteral("carácter no hexadecimal"));
    return QByteArray::fromHex(hex.toLatin1());
}

// Reads the values of a Delphi binary property stream; only what the collections need.
class DfmReader {
public:
    // Keeps a reference, so data must outlive the reader.
    explicit DfmReader(const QByteArray& data) : d_(data) {}

    bool atEnd() const { return pos_ >= d_.size(); }
    // Throws at the end of the data, so an unterminated list or collection fails instead of
    // looping.
    quint8 peek() const { need(1); return quint8(d_[pos_]); }

    QString shortString()
    {
        const int len = byte();
        return QString::fromLatin1(take(len));
    }

    // One value: strings are returned, lists collected into items (their strings), others skipped.
    void value(QStringList* strings, std::vector<QStringList>* listItems)
    {
        // Bounds recursion; the Leave guard lowers the depth both on return and on throw.
        if (++depth_ > 64)
            damaged(QStringLiteral("anidamiento excesivo"));
        struct Leave { int& d; ~Leave() { --d; } } leave{depth_};
        const quint8 tag = byte();
        switch (tag) {
        case 0x00: case 0x08: case 0x09: case 0x0D: return;  // null, false, true, nil
        case 0x01:  // list
            // Each element's strings are gathered into one QStringList; with listItems it becomes
            // one item, otherwise its strings are appended to strings.
            while (peek() != 0x00) {
                QStringList inner;
                value(&inner, nullptr);
                if (listItems)
                    listItems->push_back(inner);
                else if (strings)
                    strings->append(inner);
            }
            // Consumes the terminating zero byte.
            ++pos_;
            return;
        // Fixed-size values are skipped by their byte count.
        case 0x02: take(1); return;
        case 0x03: take(2); return;
        case 0x04: take(4); return;
        case 0x05: take(10); return;
        // These strings have a one-byte length prefix; the ones read with length32 have a
        // four-byte prefix.
        case 0x06: case 0x07: add(strings, QString::fromUtf8(take(byte()))); return;
        case 0x0A: take(length32()); return;
        case 0x0B:  // set: identifiers up to an empty one
            for (int len = byte(); len != 0; len = byte())
                take(len);
            return;
        case 0x0C: case 0x14: add(strings, QString::fromUtf8(take(length32()))); return;
        case 0x0E:  // collection: items of properties
            // Each item is a run of property name/value pairs ended by a zero byte, and one more
            // zero byte ends the collection; names are dropped and only the values' strings are
            // kept.
            while (peek() != 0x00) {
                while (peek() != 0x00) {
                    shortString();
                    value(strings, nullptr);
                }
                ++pos_;
            }
            ++pos_;
            return;
        case 0x0F: take(4); return;
        case 0x10: case 0x11: case 0x13: take(8); return;
        case 0x12: {
            const qint64 chars = length32();
            // The length counts characters of two little-endian bytes each, e.g. bytes 41 00 give
            // "A".
            const QByteArray raw = take(chars * 2);
            QString s(chars, Qt::Uninitialized);
            for (qint64 i = 0; i < chars; ++i)
                s[i] = QChar(quint8(raw[2 * i]) | (quint8(raw[2 * i + 1]) << 8));
            add(strings, s);
            return;
        }
        default:
            // An unknown tag stops the decode, because the size of what follows cannot be known.
            damaged(QStringLiteral("tipo de valor %1 desconocido").arg(tag));
        }
    }

    QByteArray binary()
    {
        if (byte() != 0x0A)
            damaged(QStringLiteral("se esperaba un valor binario"));
        return take(length32());
    }

private:
    static void add(QStringList* strings, const QString& s)
    {
        if (strings)
            strings->append(s);
    }
    void need(qint64 n) const
    {
        // pos_ is 64-bit, so adding a 32-bit length cannot overflow this check; negative counts
        // fail too.
        if (n < 0 || pos_ + n > d_.size())
            damaged(QStringLiteral("termina antes de tiempo"));
    }
    quint8 byte()
    {
        need(1);
        return quint8(d_[pos_++]);
    }
    qint64 length32()
    {
        need(4);
        const auto* p = reinterpret_cast<const uchar*>(d_.constData() + pos_);
        pos_ += 4;
        // Little-endian, e.g. bytes 10 00 00 00 give 16.
        return qint64(p[0]) | (qint64(p[1]) << 8) | (qint64(p[2]) << 16) | (qint64(p[3]) << 24);
    }
    QByteArray take(qint64 n)
    {
        need(n);
        QByteArray r = d_.mid(pos_, n);
        pos_ += n;
        return r;
    }

    const QByteArray& d_;
    qint64 pos_ = 0;
    int depth_ = 0;
};

}  // namespace

AttributeList parseAttributeList(const QString& text)
{
    // Wraps the text as an empty element so the XML reader parses it as attributes, and returns
    // the attributes of the first element. Text that yields no element throws, quoting at most its
    // first 60 characters.
    QXmlStreamReader xml(QStringLiteral("<item ") + text + QStringLiteral("/>"));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            AttributeList out;
            for (const auto& a : xml.attributes())
                out.insert(a.name().toString(), a.value().toString());
            return out;
        }
    }
    throw ReportError(QStringLiteral("PropData dañado: elemento ilegible «%1»").arg(text.left(60)));
}

PropDataCollections decodeReportPropData(const QString& hex)
{
    const QByteArray data = fromHex(hex);
    DfmReader r(data);
    PropDataCollections out;
    // The top level is name/value pairs up to the end of the data; every value is read, even an
    // unwanted one, to move past it.
    while (!r.atEnd()) {
        const QString name = r.shortString();
        std::vector<QStringList> items;
        r.value(nullptr, &items);
        std::vector<AttributeList>* target = nullptr;
        // Names match case-sensitively; all other properties are skipped.
        if (name == u"Datasets")
            target = &out.dataSets;
        else if (name == u"Variables")
            target = &out.variables;
        if (!target)
            continue;
        for (const QStringList& item : items)
            for (const QString& s : item)
                target->push_back(parseAttributeList(s));
    }
    return out;
}

QByteArray decodePicturePropData(const QString& hex)
{
    const QByteArray data = fromHex(hex);
    DfmReader r(data);
    while (!r.atEnd()) {
        const QString name = r.shortString();
        // Every property before the first Data property is skipped, and that first Data property
        // decides the result.
        if (name != u"Data") {
            r.value(nullptr, nullptr);
            continue;
        }
        const QByteArray blob = r.binary();
        if (blob.isEmpty())
            return {};
        // The blob starts with a one-byte length followed by that many bytes of class name, e.g. a
        // length of 3 puts the image at byte 4.
        const int classLen = quint8(blob[0]);
        const QByteArray image = blob.mid(1 + classLen);
        static const char* const signatures[] = {"\x89PNG", "BM", "\xFF\xD8", "GIF"};
        // The image is accepted when a known signature starts it at offset 0 or 4, and it is
        // returned from that offset; otherwise the result is empty.
        for (int offset : {0, 4})
            for (const char* sig : signatures)
                if (image.mid(offset, qsizetype(std::strlen(sig))) == QByteArray(sig))
                    return image.mid(offset);
        return {};
    }
    return {};
}

}  // namespace velmora::report
