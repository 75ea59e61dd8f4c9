/*
 * Parses a .fr3 template's XML into the ReportTemplate model in one pass, starting from the root
 * TfrxReport element. The report's attributes and its embedded data-set and variable lists are
 * read first, then each report page. A page's children are either bands, recognised by class name,
 * or objects placed directly on the page. Objects inside bands take the band's font as their
 * parent font. Unknown elements are skipped, some of them recorded for diagnostics, and unreadable
 * pictures or non-QR barcodes become warnings rather than errors.
 */
#include "TemplateLoader.h"

#include "Attributes.h"
#include "PropData.h"
#include "ReportError.h"
#include "TemplateText.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QXmlStreamReader>

namespace velmora::report {
namespace {

// Maps a band element's class name to its kind and, for data bands, to their nesting level (1
// master, 2 detail, 3 sub-detail, then 4–6); all other kinds get level 0. A class missing from
// this table is read as an object.
const QHash<QString, std::pair<BandKind, int>>& bandClasses()
{
    static const QHash<QString, std::pair<BandKind, int>> classes = {
        {QStringLiteral("TfrxReportTitle"), {BandKind::ReportTitle, 0}},
        {QStringLiteral("TfrxReportSummary"), {BandKind::ReportSummary, 0}},
        {QStringLiteral("TfrxPageHeader"), {BandKind::PageHeader, 0}},
        {QStringLiteral("TfrxPageFooter"), {BandKind::PageFooter, 0}},
        {QStringLiteral("TfrxColumnHeader"), {BandKind::ColumnHeader, 0}},
        {QStringLiteral("TfrxColumnFooter"), {BandKind::ColumnFooter, 0}},
        {QStringLiteral("TfrxOverlay"), {BandKind::Overlay, 0}},
        {QStringLiteral("TfrxMasterData"), {BandKind::Data, 1}},
        {QStringLiteral("TfrxDetailData"), {BandKind::Data, 2}},
        {QStringLiteral("TfrxSubdetailData"), {BandKind::Data, 3}},
        {QStringLiteral("TfrxDataBand4"), {BandKind::Data, 4}},
        {QStringLiteral("TfrxDataBand5"), {BandKind::Data, 5}},
        {QStringLiteral("TfrxDataBand6"), {BandKind::Data, 6}},
        {QStringLiteral("TfrxHeader"), {BandKind::Header, 0}},
        {QStringLiteral("TfrxFooter"), {BandKind::Footer, 0}},
        {QStringLiteral("TfrxGroupHeader"), {BandKind::GroupHeader, 0}},
        {QStringLiteral("TfrxGroupFooter"), {BandKind::GroupFooter, 0}},
        {QStringLiteral("TfrxChild"), {BandKind::Child, 0}},
    };
    return classes;
}

// DataSetName wins and DataSet is only a fallback: DataSet="A" with DataSetName="B" gives "B", and
// DataSet="A" alone gives "A".
QString dataSetOf(const Attributes& a)
{
    const QString alias = a.text(QStringLiteral("DataSetName"));
    return alias.isEmpty() ? a.text(QStringLiteral("DataSet")) : alias;
}

// Reads what every object kind shares, with missing coordinates as 0. Any ShiftMode other than the
// two named keeps the ObjectBase default, Always.
void readCommon(const Attributes& a, ObjectBase& o)
{
    o.name = a.text(QStringLiteral("Name"));
    o.rect = QRectF(a.length(QStringLiteral("Left"), 0), a.length(QStringLiteral("Top"), 0),
                    a.length(QStringLiteral("Width"), 0), a.length(QStringLiteral("Height"), 0));
    o.visible = a.boolean(QStringLiteral("Visible"), true);
    o.printable = a.boolean(QStringLiteral("Printable"), true);
    const QString shift = a.text(QStringLiteral("ShiftMode"));
    if (shift == u"smWhenOverlapped")
        o.shift = ShiftMode::WhenOverlapped;
    else if (shift == u"smDontShift")
        o.shift = ShiftMode::DontShift;
    a.readFrame(QStringLiteral("Frame."), o.frame);
    a.readFill(o.fill);
}

// Keeps only the first character, and an empty or missing attribute leaves the separator as
// std::nullopt.
std::optional<QChar> separator(const Attributes& a, const QString& name)
{
    const QString s = a.text(name);
    if (s.isEmpty())
        return std::nullopt;
    return s[0];
}

// The font starts as the parent's (the band's or the page's) and is replaced from Font.* only when
// ParentFont is false. Unrecognised alignment, stretch and format names fall back to Left, Top,
// DontStretch and Text.
TextObject readText(const Attributes& a, const FontSpec& parentFont)
{
    TextObject t;
    readCommon(a, t);
    t.text = a.text(QStringLiteral("Text"));
    t.dataSet = dataSetOf(a);
    t.dataField = a.text(QStringLiteral("DataField"));
    t.font = parentFont;
    if (!a.boolean(QStringLiteral("ParentFont"), true))
        a.readFont(QStringLiteral("Font."), t.font);
    const QString h = a.text(QStringLiteral("HAlign"));
    t.hAlign = h == u"haRight" ? HAlign::Right : h == u"haCenter" ? HAlign::Center
             : h == u"haBlock" ? HAlign::Justify : HAlign::Left;
    const QString v = a.text(QStringLiteral("VAlign"));
    t.vAlign = v == u"vaCenter" ? VAlign::Center : v == u"vaBottom" ? VAlign::Bottom : VAlign::Top;
    t.wordWrap = a.boolean(QStringLiteral("WordWrap"), true);
    t.wordBreak = a.boolean(QStringLiteral("WordBreak"), false);
    t.autoWidth = a.boolean(QStringLiteral("AutoWidth"), false);
    t.canShrink = a.boolean(QStringLiteral("CanShrink"), false);
    t.gapX = a.length(QStringLiteral("GapX"), 2);
    t.gapY = a.length(QStringLiteral("GapY"), 1);
    t.lineSpacing = a.length(QStringLiteral("LineSpacing"), 2);
    const QString stretch = a.text(QStringLiteral("StretchMode"));
    t.stretch = stretch == u"smActualHeight" ? StretchMode::ActualHeight
              : stretch == u"smMaxHeight" ? StretchMode::MaxHeight : StretchMode::DontStretch;
    // Brings any rotation into 0–359, negatives included: -90 gives ((-90 % 360) + 360) % 360 =
    // 270, and 450 gives 90.
    t.rotation = ((a.integer(QStringLiteral("Rotation"), 0) % 360) + 360) % 360;
    t.hideZeros = a.boolean(QStringLiteral("HideZeros"), false);
    t.allowExpressions = a.boolean(QStringLiteral("AllowExpressions"), true);
    t.htmlTags = a.boolean(QStringLiteral("AllowHTMLTags"), false);
    const QString delimiters = a.text(QStringLiteral("ExpressionDelimiters"));
    // The attribute reads "open,close" and both halves must be non-empty: "<%,%>" gives "<%" and
    // "%>", while ",]" or "[," keep the default brackets. Only the first comma splits, so the
    // closing half may itself contain commas.
    const int comma = delimiters.indexOf(u',');
    if (comma > 0 && comma < delimiters.size() - 1) {
        t.openDelimiter = delimiters.left(comma);
        t.closeDelimiter = delimiters.mid(comma + 1);
    }
    const QString kind = a.text(QStringLiteral("DisplayFormat.Kind"));
    t.format.kind = kind == u"fkNumeric" ? FormatKind::Numeric : kind == u"fkDateTime" ? FormatKind::DateTime
                  : kind == u"fkBoolean" ? FormatKind::Boolean : FormatKind::Text;
    t.format.format = a.text(QStringLiteral("DisplayFormat.FormatStr"));
    t.format.decimalSeparator = separator(a, QStringLiteral("DisplayFormat.DecimalSeparator"));
    t.format.thousandSeparator = separator(a, QStringLiteral("DisplayFormat.ThousandSeparator"));
    const QString condition = a.text(QStringLiteral("Highlight.Condition"));
    // A highlight exists only for a non-blank condition. Its font and frame start from the memo's
    // resolved ones, so Highlight.* attributes override only what they name.
    if (!condition.trimmed().isEmpty()) {
        Highlight hl;
        hl.condition = condition;
        hl.applyFont = a.boolean(QStringLiteral("Highlight.ApplyFont"), true);
        hl.applyFill = a.boolean(QStringLiteral("Highlight.ApplyFill"), true);
        hl.applyFrame = a.boolean(QStringLiteral("Highlight.ApplyFrame"), false);
        hl.font = t.font;
        a.readFont(QStringLiteral("Highlight.Font."), hl.font);
        hl.fill = a.color(QStringLiteral("Highlight.Color"), QColor());
        // Highlight.Color is passed as the default here, so Highlight.Fill.BackColor takes
        // precedence when it is given.
        hl.fill = a.color(QStringLiteral("Highlight.Fill.BackColor"), hl.fill);
        hl.frame = t.frame;
        a.readFrame(QStringLiteral("Highlight.Frame."), hl.frame);
        t.highlight = hl;
    }
    return t;
}

LineObject readLine(const Attributes& a)
{
    LineObject l;
    readCommon(a, l);
    l.diagonal = a.boolean(QStringLiteral("Diagonal"), false);
    // Some files colour a line only through Color.
    if (!a.has(QStringLiteral("Frame.Color"))) {
        const QColor c = a.color(QStringLiteral("Color"), QColor());
        // An invalid or missing Color leaves the frame colours exactly as readCommon set them.
        if (c.isValid())
            for (FrameLine& fl : l.frame.lines)
                fl.color = c;
    }
    return l;
}

ShapeObject readShape(const Attributes& a)
{
    ShapeObject s;
    readCommon(a, s);
    static const QHash<QString, ShapeKind> kinds = {
        {QStringLiteral("skRoundRectangle"), ShapeKind::RoundRectangle},
        {QStringLiteral("skEllipse"), ShapeKind::Ellipse},
        {QStringLiteral("skTriangle"), ShapeKind::Triangle},
        {QStringLiteral("skDiamond"), ShapeKind::Diamond},
        {QStringLiteral("skDiagonal1"), ShapeKind::Diagonal1},
        {QStringLiteral("skDiagonal2"), ShapeKind::Diagonal2},
    };
    // An unknown or missing Shape gives a plain rectangle. Curve is clamped to 0–100, so 150
    // becomes 100 and -5 becomes 0.
    s.kind = kinds.value(a.text(QStringLiteral("Shape")), ShapeKind::Rectangle);
    s.curve = qBound(0, a.integer(QStringLiteral("Curve"), 0), 100);
    return s;
}

// A picture whose data cannot be read prints empty, with a warning: one damaged logo must not stop
// the invoice from printing.
PictureObject readPicture(const Attributes& a, QStringList& warnings)
{
    PictureObject p;
    readCommon(a, p);
    p.dataSet = dataSetOf(a);
    p.dataField = a.text(QStringLiteral("DataField"));
    p.fileLink = a.text(QStringLiteral("FileLink"));
    p.center = a.boolean(QStringLiteral("Center"), false);
    p.stretched = a.boolean(QStringLiteral("Stretched"), true);
    p.keepAspectRatio = a.boolean(QStringLiteral("KeepAspectRatio"), true);
    const QString data = a.text(QStringLiteral("Picture.PropData"));
    // With no embedded data the object returns with a null image, keeping its data-field and
    // file-link bindings.
    if (data.isEmpty())
        return p;
    try {
        // A ReportError from decoding and bytes that QImage cannot recognise both end in the catch
        // below, each leaving an empty image and one warning that names the object.
        p.image = QImage::fromData(decodePicturePropData(data));
        if (p.image.isNull())
            throw ReportError(QStringLiteral("formato de imagen desconocido"));
    } catch (const ReportError& e) {
        p.image = {};
        warnings.append(QStringLiteral("La imagen «%1» no se puede leer (%2); se imprime vacía.").arg(p.name, e.message()));
        // The same warning also goes to the Qt log.
        qWarning("%s", qUtf8Printable(warnings.last()));
    }
    return p;
}

// A 2D barcode object: only QR codes are drawn; its text is a memo text, [expressions] allowed.
PictureObject readQrCode(const Attributes& a, QStringList& warnings)
{
    PictureObject p;
    readCommon(a, p);
    // A missing BarType counts as a QR code. Any other type is kept but hidden, with a warning,
    // instead of failing the template.
    const QString type = a.text(QStringLiteral("BarType"), QStringLiteral("bcCodeQR"));
    if (type != u"bcCodeQR") {
        warnings.append(QStringLiteral("El código «%1» es de tipo %2; solo se imprimen códigos QR.").arg(p.name, type));
        p.visible = false;
        return p;
    }
    // Expression takes priority and is wrapped in brackets so the memo text evaluates it: "Total"
    // becomes "[Total]". Without it the literal Text is used, which may hold its own
    // [expressions].
    QString text = a.text(QStringLiteral("Expression"));
    if (!text.isEmpty())
        text = QLatin1Char('[') + text + QLatin1Char(']');
    else
        text = a.text(QStringLiteral("Text"));
    p.qrText = text;
    const QString level = a.text(QStringLiteral("ErrorLevels"), QStringLiteral("ecM"));
    // ErrorLevels must be exactly three characters ending in L, M, Q or H: "ecH" gives 'H', while
    // "ecX", "H" or an empty value give 'M'.
    p.qrLevel = level.size() == 3 && QStringLiteral("LMQH").contains(level[2]) ? level[2].toLatin1() : 'M';
    return p;
}

// Fills one ReportTemplate from the stream and is used once, since read() moves the result out.
// Every read method is entered on its element's start tag and leaves after the matching end tag.
// Keeping to this is what lets each loop advance with readNextStartElement.
class Reader {
public:
    Reader(const QString& text, QString sourceName) : xml_(text), source_(std::move(sourceName)) {}

    ReportTemplate read()
    {
        // An empty document, a different root or an inherited template is refused before any
        // content is read.
        if (!xml_.readNextStartElement())
            notATemplate();
        if (xml_.name() == u"inherited") {
            const QString parent = xml_.attributes().value(QStringLiteral("ParentReport")).toString();
            throw ReportError(QStringLiteral("La plantilla «%1» es heredada de «%2»; las plantillas "
                                             "heredadas no se admiten.").arg(source_, parent));
        }
        if (xml_.name() != u"TfrxReport")
            notATemplate();
        readReport();
        // Pages named by a TfrxSubreport are flagged only after the whole file is read, because
        // such an object can name a page that has not been read yet.
        for (ReportPage& page : out_.pages)
            page.subreportOnly = subreportPages_.contains(page.name);
        return std::move(out_);
    }

private:
    [[noreturn]] void notATemplate()
    {
        throw ReportError(QStringLiteral("El archivo «%1» no es una plantilla de informe.").arg(source_));
    }

    // QXmlStreamReader records errors instead of throwing, and readNextStartElement returns false
    // both at an end tag and on an error. Each loop therefore calls this afterwards, turning a
    // recorded error into a ReportError with line and column.
    void checkXml()
    {
        if (xml_.hasError())
            throw ReportError(QStringLiteral("La plantilla «%1» está dañada: %2 (línea %3, columna %4).")
                                  .arg(source_, xml_.errorString())
                                  .arg(xml_.lineNumber())
                                  .arg(xml_.columnNumber()));
    }

    // Skips the current element and all its children; when record is set, its class name is added
    // to skipped for diagnostics.
    void skip(bool record)
    {
        if (record)
            out_.skipped.append(xml_.name().toString());
        xml_.skipCurrentElement();
        checkXml();
    }

    void readReport()
    {
        const Attributes a(QStringLiteral("TfrxReport"), xml_.attributes());
        out_.version = a.text(QStringLiteral("Version"));
        out_.name = a.text(QStringLiteral("ReportOptions.Name"));
        out_.author = a.text(QStringLiteral("ReportOptions.Author"));
        out_.description = a.text(QStringLiteral("ReportOptions.Description.Text"));
        const QString propData = a.text(QStringLiteral("PropData"));
        // Lists embedded in PropData are read first, so their data sets and variables come before
        // those from Datasets and Variables child elements. Both sources append.
        if (!propData.isEmpty()) {
            const PropDataCollections c = decodeReportPropData(propData);
            addDataSets(c.dataSets);
            addVariables(c.variables);
        }
        while (xml_.readNextStartElement()) {
            const auto name = xml_.name();
            // Each child of Datasets or Variables contributes only its attributes, and its own
            // children are skipped.
            if (name == u"Datasets" || name == u"Variables") {
                const bool sets = name == u"Datasets";
                std::vector<AttributeList> items;
                while (xml_.readNextStartElement()) {
                    AttributeList item;
                    for (const auto& at : xml_.attributes())
                        item.insert(at.name().toString(), at.value().toString());
                    items.push_back(item);
                    skip(false);
                }
                checkXml();
                sets ? addDataSets(items) : addVariables(items);
            } else if (name == u"TfrxReportPage") {
                readPage();
            } else {
                // Data pages, styles and dialog pages are skipped silently; any other unknown
                // element is recorded in skipped.
                skip(name != u"TfrxDataPage" && name != u"Styles" && name != u"TfrxDialogPage");
            }
        }
        checkXml();
    }

    void addDataSets(const std::vector<AttributeList>& items)
    {
        for (const AttributeList& item : items) {
            DataSetRef ref{item.value(QStringLiteral("DataSet")), item.value(QStringLiteral("DataSetName"))};
            // An entry with only DataSet uses it as its alias as well, and an entry with neither
            // name is dropped.
            if (ref.alias.isEmpty())
                ref.alias = ref.component;
            if (!ref.alias.isEmpty())
                out_.dataSets.push_back(ref);
        }
    }

    void addVariables(const std::vector<AttributeList>& items)
    {
        for (const AttributeList& item : items) {
            const QString name = item.value(QStringLiteral("Name"));
            // A name starting with a blank and without a value is a category heading.
            if (name.trimmed().isEmpty() || (name.startsWith(u' ') && !item.contains(QStringLiteral("Value"))))
                continue;
            // Names are stored trimmed, so a name with a leading blank that does have a Value is
            // kept as an ordinary variable.
            out_.variables.push_back({name.trimmed(), item.value(QStringLiteral("Value"))});
        }
    }

    void readPage()
    {
        const Attributes a(QStringLiteral("TfrxReportPage"), xml_.attributes());
        ReportPage page;
        page.name = a.text(QStringLiteral("Name"));
        // Missing size and margins default to A4 portrait with 10 mm margins.
        page.paperWidth = a.length(QStringLiteral("PaperWidth"), 210);
        page.paperHeight = a.length(QStringLiteral("PaperHeight"), 297);
        page.leftMargin = a.length(QStringLiteral("LeftMargin"), 10);
        page.rightMargin = a.length(QStringLiteral("RightMargin"), 10);
        page.topMargin = a.length(QStringLiteral("TopMargin"), 10);
        page.bottomMargin = a.length(QStringLiteral("BottomMargin"), 10);
        // Paper must lie within 10–10000 mm on each side.
        if (page.paperWidth < 10 || page.paperHeight < 10 || page.paperWidth > 10000 || page.paperHeight > 10000)
            throw ReportError(QStringLiteral("La plantilla «%1» tiene un tamaño de papel imposible (%2 × %3 mm).")
                                  .arg(source_).arg(page.paperWidth).arg(page.paperHeight));
        // Margins must be non-negative and leave room to print: 210 mm wide paper with 100 + 110
        // mm side margins is refused, since 210 ≥ 210.
        if (page.leftMargin < 0 || page.rightMargin < 0 || page.topMargin < 0 || page.bottomMargin < 0
            || page.leftMargin + page.rightMargin >= page.paperWidth
            || page.topMargin + page.bottomMargin >= page.paperHeight)
            throw ReportError(QStringLiteral("La plantilla «%1» tiene márgenes imposibles.").arg(source_));
        page.titleBeforeHeader = a.boolean(QStringLiteral("TitleBeforeHeader"), true);
        page.dataSet = dataSetOf(a);
        // Page-level font attributes are not read, so bands and page objects start from the
        // FontSpec defaults.
        const FontSpec pageFont;
        while (xml_.readNextStartElement()) {
            const QString cls = xml_.name().toString();
            // A child whose class is in bandClasses becomes a band; anything else goes through
            // readObject, which keeps drawable objects and skips the rest.
            auto band = bandClasses().constFind(cls);
            if (band != bandClasses().cend())
                page.bands.push_back(readBand(band->first, band->second, pageFont));
            else
                readObject(page.objects, pageFont);
        }
        checkXml();
        out_.pages.push_back(std::move(page));
    }

    Band readBand(BandKind kind, int level, const FontSpec& pageFont)
    {
        const Attributes a(xml_.name().toString(), xml_.attributes());
        Band b;
        b.kind = kind;
        b.level = level;
        b.name = a.text(QStringLiteral("Name"));
        b.top = a.length(QStringLiteral("Top"), 0);
        b.height = a.length(QStringLiteral("Height"), 0);
        // A negative Height is clamped to 0, while a RowCount outside 0–100000 refuses the whole
        // template.
        if (b.height < 0)
            b.height = 0;
        b.dataSet = dataSetOf(a);
        b.rowCount = a.integer(QStringLiteral("RowCount"), 0);
        if (b.rowCount < 0 || b.rowCount > 100000)
            throw ReportError(QStringLiteral("La plantilla «%1»: la banda %2 pide %3 filas.")
                                  .arg(source_, b.name).arg(b.rowCount));
        b.filter = a.text(QStringLiteral("Filter"));
        b.condition = a.text(QStringLiteral("Condition"));
        b.child = a.text(QStringLiteral("Child"));
        b.visible = a.boolean(QStringLiteral("Visible"), true);
        b.stretched = a.boolean(QStringLiteral("Stretched"), false);
        b.startNewPage = a.boolean(QStringLiteral("StartNewPage"), false);
        b.keepTogether = a.boolean(QStringLiteral("KeepTogether"), false);
        b.reprintOnNewPage = a.boolean(QStringLiteral("ReprintOnNewPage"), false);
        b.printOnFirstPage = a.boolean(QStringLiteral("PrintOnFirstPage"), true);
        b.printOnLastPage = a.boolean(QStringLiteral("PrintOnLastPage"), true);
        b.printIfDetailEmpty = a.boolean(QStringLiteral("PrintIfDetailEmpty"), false);
        b.printChildIfInvisible = a.boolean(QStringLiteral("PrintChildIfInvisible"), false);
        a.readFrame(QStringLiteral("Frame."), b.frame);
        a.readFill(b.fill);
        // When ParentFont is false, the band's own font becomes the parent font of every memo in
        // the band.
        FontSpec font = pageFont;
        if (!a.boolean(QStringLiteral("ParentFont"), true))
            a.readFont(QStringLiteral("Font."), font);
        while (xml_.readNextStartElement())
            readObject(b.objects, font);
        checkXml();
        return b;
    }

    // TfrxSysMemoView reads as an ordinary memo. A TfrxSubreport is not drawn, but the page it
    // names is remembered so read() can mark that page.
    void readObject(std::vector<ReportObject>& into, const FontSpec& parentFont)
    {
        const QString cls = xml_.name().toString();
        const Attributes a(cls, xml_.attributes());
        if (cls == u"TfrxMemoView" || cls == u"TfrxSysMemoView")
            into.emplace_back(readText(a, parentFont));
        else if (cls == u"TfrxLineView")
            into.emplace_back(readLine(a));
        else if (cls == u"TfrxShapeView")
            into.emplace_back(readShape(a));
        else if (cls == u"TfrxPictureView")
            into.emplace_back(readPicture(a, out_.warnings));
        else if (cls == u"TfrxBarcode2DView")
            into.emplace_back(readQrCode(a, out_.warnings));
        else {
            if (cls == u"TfrxSubreport")
                subreportPages_.insert(a.text(QStringLiteral("Page")));
            skip(true);
            return;
        }
        // Once a known object is read, its child elements are skipped unrecorded, leaving the
        // stream past the object's end tag.
        skip(false);  // children such as <Formats>
    }

    QXmlStreamReader xml_;
    QString source_;
    ReportTemplate out_;
    QSet<QString> subreportPages_;
};

}  // namespace

ReportTemplate TemplateLoader::loadFile(const QString& path)
{
    QFile file(path);
    // A missing file and an unreadable one give different messages, both naming the path.
    if (!file.exists())
        throw ReportError(QStringLiteral("No se encuentra la plantilla de informe «%1».").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("No se puede leer la plantilla «%1»: %2").arg(path, file.errorString()));
    return load(file.readAll(), path);
}

ReportTemplate TemplateLoader::load(const QByteArray& bytes, const QString& sourceName)
{
    // Input beginning with these two bytes is refused with a request to save it uncompressed,
    // before any text decoding is attempted.
    if (bytes.startsWith("\x1F\x8B"))
        throw ReportError(QStringLiteral("La plantilla «%1» está comprimida; guárdela sin comprimir.").arg(sourceName));
    try {
        Reader reader(decodeTemplateBytes(bytes), sourceName);
        return reader.read();
    } catch (const ReportError& e) {
        // Messages that already name the source pass through unchanged; all others are wrapped so
        // the message names the template exactly once.
        if (e.message().contains(sourceName))
            throw;
        throw ReportError(QStringLiteral("La plantilla «%1» no se puede leer: %2").arg(sourceName, e.message()));
    }
}

}  // namespace velmora::report
