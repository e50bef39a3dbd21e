#include "core/settings/labelsettings.h"

#include "core/sys/filesystem.h"
#include "core/text/textformat.h"

#include <QLocale>
#include <QRegularExpression>

#include <functional>
#include <map>

// The file holds one "Name=value" line for each setting, in the order written here. A line that
// is not one of them, or a value out of its range, is refused by its number rather than taken
// for the default: labels printed on the wrong paper waste a sheet of labels each time.
// The file is only ever read whole and written whole: a setting added later is simply missing
// from the files written before it, and takes its default.

namespace {

const QString kKind = QStringLiteral("Kind");
const QString kLabelWidth = QStringLiteral("LabelWidth");
const QString kLabelHeight = QStringLiteral("LabelHeight");
const QString kColumns = QStringLiteral("Columns");
const QString kRows = QStringLiteral("Rows");
const QString kPageWidth = QStringLiteral("PageWidth");
const QString kPageHeight = QStringLiteral("PageHeight");
const QString kPrintOnAdd = QStringLiteral("PrintOnAdd");
const QString kPrinter = QStringLiteral("Printer");
const QString kNextLabel = QStringLiteral("NextLabel");

const QString kSheet = QStringLiteral("Sheet");
const QString kRoll = QStringLiteral("Roll");
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

// Every size, of a label and of a page, is at least this: a label holds a line of text under the
// bars of a symbol, and a size below it is a slip (0.01 for 10) that would print pages nothing can
// be read on. Whether a symbol fits a label's width is checked when it prints, by its length.
constexpr double kSmallestMm = 10;
constexpr double kLargestMm = 1000;
constexpr int kMostInGrid = 50;

QString millimetres(double mm) {
    return QString::number(mm);
}

// Up to four digits and two decimals: a size in millimetres as a person writes it.
std::optional<double> parseMillimetres(const QString& value) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,4}(\\.[0-9]{1,2})?$"));
    if (!pattern.match(value).hasMatch())
        return std::nullopt;
    const double mm = value.toDouble();
    if (mm < kSmallestMm || mm > kLargestMm)
        return std::nullopt;
    return mm;
}

std::optional<int> parseCount(const QString& value, int most) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,4}$"));
    if (!pattern.match(value).hasMatch())
        return std::nullopt;
    const int count = value.toInt();
    if (count < 1 || count > most)
        return std::nullopt;
    return count;
}

// One setting: how its value is read into the settings, and what a valid value is, for the
// refusal of one that is not.
struct Field {
    QString what;
    std::function<bool(const QString& value, LabelSettings& settings)> read;
};

Field mmField(double LabelPaper::*member) {
    return {QStringLiteral("a size in millimetres from %1 to %2").arg(kSmallestMm).arg(kLargestMm),
            [member](const QString& value, LabelSettings& settings) {
                const std::optional<double> mm = parseMillimetres(value);
                if (mm)
                    settings.paper.*member = *mm;
                return mm.has_value();
            }};
}

Field countField(int LabelPaper::*member) {
    return {QStringLiteral("a whole number from 1 to %1").arg(kMostInGrid),
            [member](const QString& value, LabelSettings& settings) {
                const std::optional<int> count = parseCount(value, kMostInGrid);
                if (count)
                    settings.paper.*member = *count;
                return count.has_value();
            }};
}

// The kind is read before these, since its defaults are what the other lines change; the next
// label after them, since the paper tells how many places a page has.
const std::map<QString, Field>& fields() {
    static const std::map<QString, Field> all = {
        {kLabelWidth, mmField(&LabelPaper::labelWidthMm)},
        {kLabelHeight, mmField(&LabelPaper::labelHeightMm)},
        {kColumns, countField(&LabelPaper::columns)},
        {kRows, countField(&LabelPaper::rows)},
        {kPageWidth, mmField(&LabelPaper::pageWidthMm)},
        {kPageHeight, mmField(&LabelPaper::pageHeightMm)},
        {kPrintOnAdd,
         {kYes + QStringLiteral(" or ") + kNo,
          [](const QString& value, LabelSettings& settings) {
              settings.printOnAdd = value == kYes;
              return value == kYes || value == kNo;
          }}},
    };
    return all;
}

FileError garbled(const QString& path, qsizetype index, const QString& line, const QString& why) {
    return FileError::other(path, QStringLiteral("read"),
                            QStringLiteral("line %1, \"%2\", %3").arg(index + 1).arg(line, why));
}

struct Setting {
    qsizetype index;
    QString line;
    QString value;
};

// One of the fields, or a setting read on its own: the kind, the next label, the printer.
bool isLabelSetting(const QString& name) {
    return name == kKind || name == kPrinter || name == kNextLabel || fields().contains(name);
}

}  // namespace

std::optional<QString> labelPaperRefusal(const LabelPaper& paper) {
    if (paper.columns * paper.labelWidthMm <= paper.pageWidthMm &&
        paper.rows * paper.labelHeightMm <= paper.pageHeightMm)
        return std::nullopt;
    return QStringLiteral("%1 x %2 labels of %3 x %4 mm do not fit on a page of %5 x %6 mm")
        .arg(paper.columns)
        .arg(paper.rows)
        .arg(millimetres(paper.labelWidthMm), millimetres(paper.labelHeightMm),
             millimetres(paper.pageWidthMm), millimetres(paper.pageHeightMm));
}

FileResult<LabelSettings> parseLabelSettings(const QByteArray& bytes, const QString& path) {
    std::map<QString, Setting> settingsRead;
    const QStringList lines = splitLines(decodeFileText(bytes));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString& line = lines[index];
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QString name = line.first(std::max<qsizetype>(equals, 0));
        if (equals < 0 || !isLabelSetting(name))
            return garbled(path, index, line, QStringLiteral("is not a label setting"));
        if (settingsRead.contains(name))
            return garbled(path, index, line, QStringLiteral("gives %1 a second time").arg(name));
        settingsRead[name] = Setting{index, line, line.sliced(equals + 1)};
    }

    LabelPaper::Kind kind = defaultLabelPaper(LabelPaper::Kind::Sheet).kind;
    if (const auto read = settingsRead.find(kKind); read != settingsRead.end()) {
        const Setting& setting = read->second;
        if (setting.value != kSheet && setting.value != kRoll)
            return garbled(path, setting.index, setting.line,
                           QStringLiteral("does not give %1 or %2").arg(kSheet, kRoll));
        kind = setting.value == kRoll ? LabelPaper::Kind::Roll : LabelPaper::Kind::Sheet;
    }
    LabelSettings settings;
    settings.paper = defaultLabelPaper(kind);
    for (const auto& [name, field] : fields()) {
        const auto read = settingsRead.find(name);
        if (read != settingsRead.end() && !field.read(read->second.value, settings))
            return garbled(path, read->second.index, read->second.line,
                           QStringLiteral("does not give ") + field.what);
    }

    LabelPaper& paper = settings.paper;
    if (paper.kind == LabelPaper::Kind::Roll)
        paper = rollOfLabels(paper.labelWidthMm, paper.labelHeightMm);
    if (const std::optional<QString> refusal = labelPaperRefusal(paper))
        return FileError::other(path, QStringLiteral("read"), *refusal);

    if (const auto read = settingsRead.find(kNextLabel); read != settingsRead.end()) {
        const Setting& setting = read->second;
        const std::optional<int> place = parseCount(setting.value, labelsPerPage(paper));
        if (!place)
            return garbled(path, setting.index, setting.line,
                           QStringLiteral("does not give a place on the page, from 1 to %1")
                               .arg(labelsPerPage(paper)));
        settings.nextLabel = *place;
    }
    // Any name: the printers a workstation has come and go, and one that is gone is told when
    // labels are printed, naming it.
    if (const auto read = settingsRead.find(kPrinter); read != settingsRead.end())
        settings.printer = read->second.value;
    return settings;
}

QByteArray labelSettingsBytes(const LabelSettings& settings) {
    const LabelPaper& paper = settings.paper;
    const auto line = [](const QString& name, const QString& value) { return name + u'=' + value; };
    return crlfLines({
        line(kKind, paper.kind == LabelPaper::Kind::Roll ? kRoll : kSheet),
        line(kLabelWidth, millimetres(paper.labelWidthMm)),
        line(kLabelHeight, millimetres(paper.labelHeightMm)),
        line(kColumns, QString::number(paper.columns)),
        line(kRows, QString::number(paper.rows)),
        line(kPageWidth, millimetres(paper.pageWidthMm)),
        line(kPageHeight, millimetres(paper.pageHeightMm)),
        line(kPrintOnAdd, settings.printOnAdd ? kYes : kNo),
        line(kPrinter, settings.printer),
        line(kNextLabel, QString::number(settings.nextLabel)),
    });
}

LabelPaper defaultLabelPaper(LabelPaper::Kind kind) {
    if (kind == LabelPaper::Kind::Roll)
        return rollOfLabels(62, 29);
    // The common sheets of address labels where the locale's paper is US Letter, and A4.
    if (QLocale().measurementSystem() == QLocale::ImperialUSSystem)
        return {LabelPaper::Kind::Sheet, 66.7, 25.4, 3, 10, 215.9, 279.4};
    return {LabelPaper::Kind::Sheet, 70, 37, 3, 8, 210, 297};
}

LabelPaper rollOfLabels(double widthMm, double heightMm) {
    return {LabelPaper::Kind::Roll, widthMm, heightMm, 1, 1, widthMm, heightMm};
}

FileResult<LabelSettings> readLabelSettings(const InstallFolder& install) {
    const QString path = install.labelSettings();
    const FileResult<QByteArray> bytes = filesystem::readIfExists(path, filelimits::kSettingsFile);
    if (!bytes.ok())
        return bytes.error();
    return parseLabelSettings(bytes.value(), path);
}

FileStatus writeLabelSettings(const InstallFolder& install, const LabelSettings& settings) {
    return filesystem::replaceFile(install.labelSettings(), labelSettingsBytes(settings));
}
