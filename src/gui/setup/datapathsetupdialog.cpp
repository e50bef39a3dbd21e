#include "gui/setup/datapathsetupdialog.h"
#include "gui/setup/databaseserverdialog.h"
#include "gui/widgets/centre.h"

#include "core/folder/datafoldersetup.h"
#include "core/ports/dialogs.h"
#include "core/settings/databasesettings.h"
#include "core/settings/modefile.h"
#include "core/settings/pathfile.h"
#include "core/settings/sitefile.h"
#include "ui_datapathsetupdialog.h"

#include <QDir>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QTimer>

namespace {

QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

FileStatus noDatabaseSupport(const QString& connectionString) {
    return FileError::other(connectionString, QStringLiteral("connect to"),
                            QStringLiteral("No database support"));
}

}  // namespace

DataPathSetupDialog::DataPathSetupDialog(Dialogs& dialogs, InstallFolder install, QWidget* parent)
    : QDialog(parent),
      ui_(std::make_unique<Ui::DataPathSetupDialog>()),
      folders_(new QFileSystemModel(this)),
      sortedFolders_(new QSortFilterProxyModel(this)),
      dialogs_(dialogs),
      install_(std::move(install)),
      checkConnection_(noDatabaseSupport) {
    ui_->setupUi(this);
    setFixedSize(312, 386);
    for (QLabel* label : {ui_->selectLabel, ui_->createLabel, ui_->networkLabel1,
                          ui_->networkLabel2, ui_->networkLabel3, ui_->networkLabel4}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    sortedFolders_->setSourceModel(folders_);
    sortedFolders_->setSortCaseSensitivity(Qt::CaseInsensitive);
    sortedFolders_->setDynamicSortFilter(true);
    sortedFolders_->sort(0, Qt::AscendingOrder);
    ui_->folderTree->setModel(sortedFolders_);
    for (int column = 1; column < folders_->columnCount(); ++column)
        ui_->folderTree->hideColumn(column);
    ui_->folderTree->setRootIndex(sortedIndexOf(QStringLiteral("/")));

    connect(ui_->folderTree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &DataPathSetupDialog::folderOpened);
    connect(folders_, &QFileSystemModel::directoryLoaded, this,
            &DataPathSetupDialog::scrollToChosenFolder);
    connect(ui_->saveButton, &QPushButton::clicked, this, &DataPathSetupDialog::saveAndContinue);
    connect(ui_->exitButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui_->databaseButton, &QPushButton::clicked, this,
            &DataPathSetupDialog::chooseDatabaseServer);

    openFolder(QDir::currentPath());
    centreOnScreen(*this);
}

DataPathSetupDialog::~DataPathSetupDialog() = default;

void DataPathSetupDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    scrollToChosenFolder();
}

// Only a shown tree has the size to scroll by, and the model reads folders in the background:
// so this runs once the dialog is up and again whenever a folder has been read.
void DataPathSetupDialog::scrollToChosenFolder() {
    QTimer::singleShot(0, this, [this] {
        ui_->folderTree->scrollTo(ui_->folderTree->currentIndex(),
                                  QAbstractItemView::PositionAtCenter);
    });
}

QModelIndex DataPathSetupDialog::sortedIndexOf(const QString& folder) const {
    return sortedFolders_->mapFromSource(folders_->index(folder));
}

void DataPathSetupDialog::openFolder(const QString& folder) {
    // The model reads (and watches) the folders on the way to its root path first.
    folders_->setRootPath(QDir::cleanPath(folder));
    const QModelIndex index = sortedIndexOf(QDir::cleanPath(folder));
    ui_->folderTree->setCurrentIndex(index);
    ui_->folderTree->scrollTo(index);
    // Shown even before the model has read the folder, which it does in the background.
    ui_->pathBox->setText(withSlash(QDir::cleanPath(folder)));
}

QString DataPathSetupDialog::destinationPath() const {
    return ui_->pathBox->text();
}

void DataPathSetupDialog::setConnectionCheck(ConnectionCheck checkConnection) {
    checkConnection_ = std::move(checkConnection);
}

void DataPathSetupDialog::folderOpened(const QModelIndex& index) {
    if (index.isValid())
        ui_->pathBox->setText(withSlash(folders_->filePath(sortedFolders_->mapToSource(index))));
}

void DataPathSetupDialog::saveAndContinue() {
    const QString chosen = destinationPath();
    if (chosen.isEmpty()) {
        dialogs_.inform(QStringLiteral("No Destination Selected"), messagetitle::info());
        return;
    }
    // The path file's reading rule would cut the path at a comma or a line end.
    if (chosen.contains(u',')) {
        dialogs_.inform(QStringLiteral("The Destination Path May Not Contain A Comma, Please "
                                       "Choose Another Folder"),
                        messagetitle::info());
        return;
    }
    if (chosen.contains(u'\r') || chosen.contains(u'\n')) {
        dialogs_.inform(QStringLiteral("The Destination Path May Not Contain A Line End, Please "
                                       "Choose Another Folder"),
                        messagetitle::info());
        return;
    }
    const QString dataFolderPath = chosen + QStringLiteral("Data/");
    if (FileStatus failed = writeDataFolderPath(install_, dataFolderPath)) {
        dialogs_.inform(failed->message(), Dialogs::applicationTitle());
        reject();
        return;
    }
    const Undo removePath{removePathFile, QStringLiteral("Path Removed Due To Error")};
    FileResult<QString> created = createDataFolder(chosen);
    if (!created.ok())
        return failAndUndo(created.error(), removePath);
    finishSetUp(removePath);
}

// The database server dialog writes the database file only once it has connected to the server.
void DataPathSetupDialog::chooseDatabaseServer() {
    DatabaseServerDialog server(dialogs_, install_, checkConnection_, this);
    if (server.exec() == QDialog::Accepted)
        finishSetUp(
            {databasesettings::remove, QStringLiteral("Database Settings Removed Due To Error")});
}

// Wherever the record is kept, the set-up ends the same: the site's default settings, then
// whether this workstation may change stock.
void DataPathSetupDialog::finishSetUp(const Undo& undo) {
    if (FileStatus failed = writeDefaultSiteSettings(install_))
        return failAndUndo(*failed, undo);
    if (dialogs_.message(QStringLiteral("Allow This Workstation Full Access ?"),
                         Dialogs::Buttons::YesNo,
                         QStringLiteral("Full or View Mode")) == Dialogs::Answer::No)
        if (FileStatus failed = markViewOnly(install_))
            return failAndUndo(*failed, undo);
    accept();
}

// What was already created stays.
void DataPathSetupDialog::failAndUndo(const FileError& error, const Undo& undo) {
    undo.remove(install_);
    dialogs_.inform(error.message(), messagetitle::orbError());
    dialogs_.inform(undo.told);
    reject();
}
