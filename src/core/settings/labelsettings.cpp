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

namespace {

const QString kKind = QStringLiteral("Kind");
const QString kLabelWidth = QStringLiteral("LabelWidth");
const QString kLabelHeight = QStringLiteral("LabelHeight");
const QString kColumns = QStringLiteral("Columns");
const QString kRows = QStringLiteral("Rows");
const QString kPageWidth = QStringLiteral("PageWidth");
const QString kPageHeight = QStringLiteral("PageHeight");
const QString kPrintOnAdd = QStringLiteral("PrintOnAdd");

const QString kSheet = QStringLiteral("Sheet");
const QString kRoll = QStringLiteral("Roll");
const QString kYes = QStringLiteral("Yes");
const QString kNo = QStringLiteral("No");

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
    if (mm <= 0 || mm > kLargestMm)
        return std::nullopt;
    return mm;
}

std::optional<int> parseCount(const QString& value) {
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,2}$"));
    if (!pattern.match(value).hasMatch())
        return std::nullopt;
    const int count = value.toInt();
    if (count < 1 || count > kMostInGrid)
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
    return {QStringLiteral("a size in millimetres above 0, at most %1").arg(kLargestMm),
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
                const std::optional<int> count = parseCount(value);
                if (count)
                    settings.paper.*member = *count;
                return count.has_value();
            }};
}

// The kind is read first, since its defaults are what the other lines change.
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

}  // namespace

FileResult<LabelSettings> parseLabelSettings(const QByteArray& bytes, const QString& path) {
    std::map<QString, Setting> settingsRead;
    const QStringList lines = splitLines(decodeFileText(bytes));
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString& line = lines[index];
        if (line.trimmed().isEmpty())
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QString name = line.first(std::max<qsizetype>(equals, 0));
        if (equals < 0 || (name != kKind && !fields().contains(name)))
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
    LabelSettings settings{defaultLabelPaper(kind), false};
    for (const auto& [name, field] : fields()) {
        const auto read = settingsRead.find(name);
        if (read != settingsRead.end() && !field.read(read->second.value, settings))
            return garbled(path, read->second.index, read->second.line,
                           QStringLiteral("does not give ") + field.what);
    }

    LabelPaper& paper = settings.paper;
    if (paper.kind == LabelPaper::Kind::Roll) {  // one label a page, the page the label
        paper.columns = paper.rows = 1;
        paper.pageWidthMm = paper.labelWidthMm;
        paper.pageHeightMm = paper.labelHeightMm;
    } else if (paper.columns * paper.labelWidthMm > paper.pageWidthMm ||
               paper.rows * paper.labelHeightMm > paper.pageHeightMm) {
        return FileError::other(
            path, QStringLiteral("read"),
            QStringLiteral("%1 x %2 labels of %3 x %4 mm do not fit on a page of %5 x %6 mm")
                .arg(paper.columns)
                .arg(paper.rows)
                .arg(millimetres(paper.labelWidthMm), millimetres(paper.labelHeightMm),
                     millimetres(paper.pageWidthMm), millimetres(paper.pageHeightMm)));
    }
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
    });
}

LabelPaper defaultLabelPaper(LabelPaper::Kind kind) {
    if (kind == LabelPaper::Kind::Roll)
        return {LabelPaper::Kind::Roll, 62, 29, 1, 1, 62, 29};
    // The common sheets of address labels where the locale's paper is US Letter, and A4.
    if (QLocale().measurementSystem() == QLocale::ImperialUSSystem)
        return {LabelPaper::Kind::Sheet, 66.7, 25.4, 3, 10, 215.9, 279.4};
    return {LabelPaper::Kind::Sheet, 70, 37, 3, 8, 210, 297};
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
