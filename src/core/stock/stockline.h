#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

// One stock line in its fixed columns (counted from 1): stock code 1-12, batch 13-24,
// description 25-66, quantity 67-74, location 75-86; a quarantined line carries "BONDED" from
// column 86 and the reason from column 96. Lines come back from a file without their trailing
// blanks, so every field is cut by position from a line that may be shorter than its layout.
// This is the one place that knows those columns: everything else reads and writes a stock line
// (and the log's detail line, which has a stock line's columns) through these functions.
namespace stockline {

// Where a field stands: its first column, counted from 1, and how many columns it has.
struct Field {
    qsizetype column;
    qsizetype width;
};
inline constexpr Field kStockCodeField{1, 12};
inline constexpr Field kBatchField{13, 12};
inline constexpr Field kDescriptionField{25, 42};
inline constexpr Field kQuantityField{67, 8};
inline constexpr Field kLocationField{75, 12};
// The quarantine marker overlaps the location field's last column.
inline constexpr qsizetype kMarkerColumn = 86;
// A stock code and a location are typed in at most this many characters, two short of their
// fields, so a key cut to this width holds all that was typed.
inline constexpr qsizetype kKeyWidth = 10;

// The line that adding stock writes: each field padded to its width, description and location
// upper-cased, code, batch and quantity as typed.
QString build(const QString& code, const QString& batch, const QString& description,
              const QString& quantity, const QString& location);

// The fields of a line as far as it reaches; a view looks into `line`, which must outlive it.
QStringView stockCode(QStringView line);       // the first kKeyWidth characters
QStringView stockCodeField(QStringView line);  // the whole stock code field
QStringView batchField(QStringView line);
// The same fields of a line still in the code page's bytes, which has one byte a character.
QByteArrayView stockCode(QByteArrayView line);
QByteArrayView batchField(QByteArrayView line);
QByteArrayView location(QByteArrayView line);
QByteArrayView throughTypedQuantity(QByteArrayView line);
QByteArrayView fromBatchToMarker(QByteArrayView line);
QString description(QStringView line);        // 40 characters from column 25, blank-filled to 40
QStringView quantityField(QStringView line);  // all 8 quantity columns
// The value of the whole quantity field: a quantity left by an issue or an amendment fills all
// 8 columns (1234567, 999.999), and reading fewer would count it cut short.
double quantityValue(QStringView line);
double quantityValue(QByteArrayView line);
QStringView location(QStringView line);  // kKeyWidth characters from column 75

// The line up to and including the 6 columns a typed quantity takes (columns 1 to 72).
QStringView throughTypedQuantity(QStringView line);
// The line from the batch up to the quarantine marker (columns 13 to 85).
QStringView fromBatchToMarker(QStringView line);

// Whether a quantity's text fits the quantity field.
bool fitsQuantityField(QStringView quantity);

// The line arranged to sort by location: its location field, then its code, batch and first
// 40 characters of description in 65 columns, then `quantity`.
QString locationFirst(QStringView line, QStringView quantity);
// The same with the line's own quantity field and one blank after it.
QString locationFirst(QStringView line);
// Where the fields of a line arranged location first begin (1-based), for headings above them.
inline constexpr qsizetype kLocationFirstStockCode = 1 + kLocationField.width;
inline constexpr qsizetype kLocationFirstBatch = kLocationFirstStockCode + kStockCodeField.width;
inline constexpr qsizetype kLocationFirstDescription = kLocationFirstBatch + kBatchField.width;
inline constexpr qsizetype kLocationFirstQuantity =
    kLocationFirstStockCode + kQuantityField.column - 2;

// The log's detail line of an issue: the line with its quantity field holding the first 6
// characters of `quantity` (what a typed quantity takes), code, batch, the first 40 characters
// of description and the location field kept.
QString issueDetail(QStringView line, QStringView quantity);

// The line with what is left of its quantity: `signedQuantity` puts its sign (a blank when the
// number is not negative) in column 66 and its number in the quantity field.
QString withQuantityLeft(QStringView line, QStringView signedQuantity);

// The line with `quantity` in its quantity field and `newLocation` from column 75; an empty
// `newLocation` keeps the old location with its quarantine marker and the blank after it.
QString withQuantityAndLocation(QStringView line, QStringView quantity, QStringView newLocation);

// Quarantine. The marker goes from column 86 on, where a line that reaches column 85 has text of
// its own that it would overwrite and that release would not give back.
bool canBeQuarantined(QStringView line);
// Whether the line has "BONDED" in its 6 columns from column 86.
bool isQuarantined(QStringView line);
// Whether the line has any text from column 86 on, which release takes away.
bool hasMarkerText(QStringView line);
// The text from column 86 on: "BONDED" and the reason of a quarantined line.
QStringView markerText(QStringView line);
// The line marked as quarantined for `reason` (upper-cased), the marker from column 86.
QString quarantined(QStringView line, const QString& reason);
// The line given back as it was before its quarantine.
QString released(QStringView line);

}  // namespace stockline
