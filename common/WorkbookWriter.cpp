#include "WorkbookWriter.h"

#include "WorkbookError.h"

#include <QByteArray>

#include <xlsxwriter.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

namespace velmora::common {

namespace {

// How each kind of date shows; the value itself is the serial number.
constexpr const char* dateFormatText[] = {"dd/mm/yyyy", "dd/mm/yyyy hh:mm:ss", "[h]:mm:ss"};
constexpr std::size_t dateShownCharacters[] = {10, 19, 8};

QString fromUtf8(const std::string& s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

[[noreturn]] void fail(const QString& text)
{
    throw WorkbookError(text.toStdString());
}

}  // namespace

// The library prints numbers with the C runtime, which follows the user's locale once the
// application has set it: a decimal comma would corrupt every number in the file. The writer
// works in the C numeric locale, on this thread only, for as long as it lives.
class WorkbookWriter::NumbersInCLocale {
public:
    NumbersInCLocale()
    {
        locale_t base = ::duplocale(::uselocale(static_cast<locale_t>(nullptr)));
        c_ = base ? ::newlocale(LC_NUMERIC_MASK, "C", base) : static_cast<locale_t>(nullptr);
        if (!c_) {
            if (base)
                ::freelocale(base);
            fail(QStringLiteral("No se puede preparar la escritura del libro: sin memoria"));
        }
        previous_ = ::uselocale(c_);
    }
    ~NumbersInCLocale()
    {
        ::uselocale(previous_);
        ::freelocale(c_);
    }
    NumbersInCLocale(const NumbersInCLocale&) = delete;
    NumbersInCLocale& operator=(const NumbersInCLocale&) = delete;

private:
    locale_t c_ = nullptr;
    locale_t previous_ = nullptr;
};

WorkbookWriter::WorkbookWriter(const QString& path, const QString& sheetName, int columns)
    : cLocale_(std::make_unique<NumbersInCLocale>()),
      path_(path),
      file_(path),
      book_(nullptr, lxw_workbook_free),
      widths_(columns),
      columns_(columns)
{
    if (columns > maxColumns)
        fail(QStringLiteral("No se puede guardar el libro \"%1\": tiene %2 columnas y una hoja admite %3")
                 .arg(path_).arg(columns).arg(maxColumns));
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;  // rows go to disk as written: memory stays flat
    options.use_zip64 = LXW_TRUE;        // a very large sheet still makes a valid file
    book_.reset(workbook_new_opt(file_.temporaryPath().c_str(), &options));
    if (!book_)
        fail(QStringLiteral("No se puede crear el libro \"%1\": sin memoria").arg(path_));

    const QByteArray name = sheetName.toUtf8();
    const lxw_error nameError = name.isEmpty() ? LXW_ERROR_NULL_PARAMETER_IGNORED
                                               : workbook_validate_sheet_name(book_.get(), name.constData());
    if (nameError != LXW_NO_ERROR)
        fail(QStringLiteral("El nombre de hoja \"%1\" no es válido para un libro (hasta 31 caracteres, sin : \\ / ? * [ ])")
                 .arg(sheetName));
    sheet_ = workbook_add_worksheet(book_.get(), name.constData());
    bold_ = workbook_add_format(book_.get());
    for (lxw_format*& f : dateFormats_)
        f = workbook_add_format(book_.get());
    if (!sheet_ || !bold_ || !dateFormats_[0] || !dateFormats_[1] || !dateFormats_[2])
        fail(QStringLiteral("No se puede crear el libro \"%1\": sin memoria").arg(path_));
    format_set_bold(bold_);
    for (int i = 0; i < 3; ++i)
        format_set_num_format(dateFormats_[i], dateFormatText[i]);
}

WorkbookWriter::~WorkbookWriter() = default;

void WorkbookWriter::check(int error, int row, int column) const
{
    if (error == LXW_NO_ERROR)
        return;
    const QString cell = QStringLiteral("fila %1, columna %2").arg(row + 1).arg(column + 1);
    if (error == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
        fail(QStringLiteral("No se puede guardar el libro \"%1\": el texto de la %2 pasa de los 32.767 caracteres que "
                            "admite una celda")
                 .arg(path_, cell));
    fail(QStringLiteral("No se puede guardar el libro \"%1\": %2 (%3)")
             .arg(path_, QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error))), cell));
}

void WorkbookWriter::header(int column, const std::string& text)
{
    const TextMeasure m = measureText(text);
    widths_.fitCharacters(column, m.widestLine, true);
    const std::string repaired = m.validUtf8 ? std::string() : fromUtf8(text).toStdString();
    check(worksheet_write_string(sheet_, 0, static_cast<lxw_col_t>(column),
                                 (m.validUtf8 ? text : repaired).c_str(), bold_),
          0, column);
}

void WorkbookWriter::integer(int row, int column, long long value)
{
    widths_.fitInteger(column, value);
    check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 static_cast<double>(value), nullptr),
          row, column);
}

void WorkbookWriter::number(int row, int column, double value)
{
    widths_.fitNumber(column, value);
    check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, nullptr),
          row, column);
}

void WorkbookWriter::date(int row, int column, double serial, DateShape shape)
{
    const int shapeIndex = static_cast<int>(shape);
    widths_.fitCharacters(column, dateShownCharacters[shapeIndex]);
    check(worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), serial,
                                 dateFormats_[shapeIndex]),
          row, column);
}

void WorkbookWriter::text(int row, int column, const std::string& utf8)
{
    if (utf8.empty())
        return;  // an empty text is an empty cell
    const TextMeasure m = measureText(utf8);
    widths_.fitCharacters(column, m.widestLine);
    if (m.validUtf8) {
        check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                     utf8.c_str(), nullptr),
              row, column);
        return;
    }
    // Bytes that are no text (a binary column) would make the file unreadable: they show as U+FFFD.
    const std::string repaired = fromUtf8(utf8).toStdString();
    check(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                 repaired.c_str(), nullptr),
          row, column);
}

void WorkbookWriter::commit()
{
    for (int c = 0; c < columns_; ++c)
        if (const auto w = widths_.width(c))
            check(worksheet_set_column(sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), *w, nullptr),
                  0, c);

    // The rows written so far sit in the library's temporary file, whose write errors it does not
    // check: a full disk there would otherwise end in a truncated sheet reported as success.
    if (FILE* rows = sheet_->optimize_tmpfile; rows && (std::fflush(rows) != 0 || std::ferror(rows)))
        fail(QStringLiteral("No se puede guardar el libro \"%1\": no se pudieron escribir sus datos temporales (%2)")
                 .arg(path_, QString::fromLocal8Bit(std::strerror(errno ? errno : EIO))));

    errno = 0;
    const lxw_error error = workbook_close(book_.release());  // frees the workbook whatever happens
    const int systemError = errno;
    if (error != LXW_NO_ERROR) {
        QString text = QStringLiteral("No se puede guardar el libro \"%1\": %2")
                           .arg(path_, QString::fromUtf8(lxw_strerror(error)));
        if (systemError != 0)
            text += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(systemError)));
        fail(text);
    }
    file_.commit();
}

}  // namespace velmora::common
