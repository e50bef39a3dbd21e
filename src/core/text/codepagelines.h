#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Lines kept as the data folder's code-page bytes (see codepage.h), each decoded only when it is
// shown or printed: a listing of a million stock lines costs their bytes and a view of each,
// where strings would cost twice the bytes and an allocation each.
class CodePageLines {
public:
    CodePageLines() = default;
    CodePageLines(CodePageLines&&) = default;
    CodePageLines& operator=(CodePageLines&&) = default;

    // The lines of `texts`, in their order; text must hold only characters the code page has.
    static CodePageLines of(const QStringList& texts);

    // Adds a copy of `line` at the end.
    void append(QByteArrayView line);
    // The same with a copy of `alongside`, what the line was made from, which goes where it goes.
    // A list holds lines with something alongside, or lines alone.
    void append(QByteArrayView line, QByteArrayView alongside);
    // Puts the lines in list order (see listorder.h).
    void sortInListOrder();
    // Two lists each in list order as one, those of `first` first among equal lines.
    static CodePageLines merged(CodePageLines first, CodePageLines second);

    qsizetype size() const { return qsizetype(lines_.size()); }
    bool isEmpty() const { return lines_.empty(); }
    QByteArrayView bytes(qsizetype i) const { return lines_[std::size_t(i)]; }
    QString text(qsizetype i) const;
    QStringList texts() const;
    QStringList alongsideTexts() const;

private:
    QByteArrayView copied(QByteArrayView bytes);

    // Room is taken a chunk at a time and never moved, so the views stay good as lines are added
    // and when two lists are merged.
    static constexpr qsizetype kChunk = 1 << 20;
    qsizetype chunkSize_ = 1 << 11;
    std::vector<std::unique_ptr<char[]>> chunks_;
    char* next_ = nullptr;  // the free bytes at the end of the last chunk
    qsizetype room_ = 0;
    std::vector<QByteArrayView> lines_;
    std::vector<QByteArrayView> alongside_;
};
