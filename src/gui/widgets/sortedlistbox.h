#pragma once

#include <QAbstractListModel>
#include <QListView>
#include <QStringList>

#include <memory>

class CodePageLines;
class SortedListModel;

// A list box that keeps its lines sorted in the program's list order (letters without regard to
// case). A whole list is sorted once and put in at one go; single lines go to their place.
class SortedListBox final : public QListView {
    Q_OBJECT

public:
    explicit SortedListBox(QWidget* parent = nullptr);

    void addLine(const QString& line);
    void setLines(QStringList lines);
    // Shows a listing already in list order, its lines decoded only as they come into view.
    void showListing(std::shared_ptr<const CodePageLines> sortedLines);
    void clearLines();
    const QStringList& lines() const;
    int count() const;

    // The selected line, or the empty string when none is selected.
    QString selectedLine() const;

    // Lets the lines be scrolled sideways over this width, however short they are.
    void setScrollableWidth(int pixels);

Q_SIGNALS:
    // A line was clicked or selected.
    void lineChosen();

private:
    SortedListModel* model_;
};
