// SPDX-License-Identifier: GPL-3.0-or-later
#include "bitmapeditor/bitmapsourcepages.h"

#include "mainwindow/fontitemdelegate.h"
#include "bitmapeditor/imagecolorwidget.h"
#include "bitmapedit/bitmapeditor.h"
#include "bitmapedit/bitmapsources.h"
#include "bitmapedit/imagefile.h"
#include "bitmapedit/symbolfonts.h"
#include "pages/floorspinbox.h"
#include "project/fontfamilies.h"
#include "widgets/keyactivate.h"
#include "widgets/toolbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/// The symbol-font list's flag for a font with a symbol character map.
constexpr int kSymbolMapRole = Qt::UserRole + 2;

// The size of the editor's work rectangle, which serves as the target raster for cutting or
// stretching a picture, for the first import rectangle and for drawing text.
QSize targetSize(const BitmapEditor &editor)
{
    const TRect r = editor.WorkRect();
    return QSize(r.Width(), r.Height());
}

/// Hourglass while it lives.
struct BusyCursor
{
    // The wait cursor is pushed on construction and popped on destruction, so every return from
    // the enclosing scope restores the cursor; nested instances stack, as Qt's override cursors
    // do.
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// The pages are added in this order, so the tab indices are 0 for the picture file, 1 for the
// symbol font and 2 for the text.
BitmapSourcePages::BitmapSourcePages(BitmapEditor &editor, QWidget *parent) : QTabWidget(parent), m_editor(editor)
{
    setObjectName(u"PageControl1"_s);
    addTab(makeFilePage(), tr("Bitmap-Datei"));
    addTab(makeFontPage(), tr("Font"));
    addTab(makeTextPage(), tr("Text"));
}

QWidget *BitmapSourcePages::makeFilePage()
{
    TabBitmapDatei = new QWidget;
    TabBitmapDatei->setObjectName(u"TabBitmapDatei"_s);
    auto *layout = new QHBoxLayout(TabBitmapDatei);

    m_dirs = new QFileSystemModel(this);
    // Only folders, without the "." and ".." entries, appear in the tree; AllDirs keeps folders
    // even if a name filter is set.
    m_dirs->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // The model watches from the filesystem root, and SetPictureFolder narrows what the tree shows
    // by setting its root index.
    m_dirs->setRootPath(QDir::rootPath());
    DriveComboBox1 = new QComboBox;
    DriveComboBox1->setObjectName(u"DriveComboBox1"_s);
    // No label beside it: on this platform a combo box is read by its value otherwise.
    DriveComboBox1->setAccessibleName(tr("Ablageort"));
    DriveComboBox1->setToolTip(DriveComboBox1->accessibleName());
    DirectoryListBox1 = new QTreeView;
    DirectoryListBox1->setAccessibleName(tr("Ordner"));
    DirectoryListBox1->setObjectName(u"DirectoryListBox1"_s);
    DirectoryListBox1->setModel(m_dirs);
    // Only the name column stays visible; the model's size, type and date columns are hidden.
    for (int c = 1; c < m_dirs->columnCount(); ++c)
        DirectoryListBox1->hideColumn(c);
    DirectoryListBox1->setHeaderHidden(true);

    m_files = new QFileSystemModel(this);
    m_files->setFilter(QDir::Files);
    m_files->setNameFilters(ImageFile::NameFilters());
    // Files that do not match the image name filters are hidden rather than shown greyed out.
    m_files->setNameFilterDisables(false);
    FileListBox1 = new QListView;
    FileListBox1->setAccessibleName(tr("Dateien"));
    FileListBox1->setObjectName(u"FileListBox1"_s);
    FileListBox1->setModel(m_files);

    // A new current folder in the tree re-roots the file model before asking it for the folder's
    // index, because the file model only loads what lies under its root path.
    connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                const QString dir = m_dirs->filePath(current);
                m_files->setRootPath(dir);
                FileListBox1->setRootIndex(m_files->index(dir));
            });
    // Activated fires only on a user's choice; the item data holds the root's full path, and
    // SetPictureFolder falls back to another folder if that path is no longer usable.
    connect(DriveComboBox1, &QComboBox::activated, this, [this](int index) {
        SetPictureFolder(DriveComboBox1->itemData(index).toString());
    });
    // The chosen path is stored in m_file before loading, because FileListBox1Click reads the file
    // from there.
    connect(FileListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                m_file = m_files->filePath(current);
                FileListBox1Click();
            });
    // This runs after the connections above, so the tree's change of current index also re-roots
    // the file list; an empty folder makes SetPictureFolder start at the pictures folder or the
    // home folder.
    SetPictureFolder(QString());

    auto *lists = new QVBoxLayout;
    lists->addWidget(DriveComboBox1);
    lists->addWidget(DirectoryListBox1, 1);
    lists->addWidget(FileListBox1, 1);
    layout->addLayout(lists, 2);

    auto *options = new QVBoxLayout;
    CBStretch = new QCheckBox(tr("Bild strecken"));
    CBStretch->setObjectName(u"CBStretch"_s);
    CBConvertMono = new QCheckBox(tr("Farbe in Schwarzweiss konvertieren"));
    CBConvertMono->setObjectName(u"CBConvertMono"_s);
    Label3 = new QLabel(tr("Dithering Methode:"));
    Label3->setObjectName(u"Label3"_s);
    ListBox1 = new QListWidget;
    ListBox1->setObjectName(u"ListBox1"_s);
    ListBox1->addItems(Dither::Names());
    ListBox1->setCurrentRow(0);
    // The height is capped at seven rows plus both frames and 4 pixels; for example, rows of 18
    // pixels and a 1-pixel frame give 18*7+2+4 = 132.
    ListBox1->setMaximumHeight(ListBox1->sizeHintForRow(0) * 7 + 2 * ListBox1->frameWidth() + 4);
    // The dithering choice is shown only while CBConvertMono is ticked; see its toggled handler
    // below.
    Label3->setVisible(false);
    ListBox1->setVisible(false);
    LabelTransparent = new QLabel(tr("Transparente Pixel:"));
    LabelTransparent->setObjectName(u"LabelTransparent"_s);
    CBTransparent = new QComboBox;
    CBTransparent->setObjectName(u"CBTransparent"_s);
    // Index 0 is read as Dither::Background::Dark and index 1 as Lit in FileListBox1Click.
    CBTransparent->addItems({tr("dunkel"), tr("leuchtend")});
    LabelTransparent->setBuddy(CBTransparent);
    Label1 = new QLabel(tr("Originalgrösse:"));
    Label1->setObjectName(u"Label1"_s);
    Label2 = new QLabel;
    Label2->setObjectName(u"Label2"_s);
    options->addWidget(CBStretch);
    options->addWidget(CBConvertMono);
    options->addWidget(Label3);
    options->addWidget(ListBox1);
    options->addWidget(LabelTransparent);
    options->addWidget(CBTransparent);
    options->addWidget(Label1);
    options->addWidget(Label2);
    options->addStretch(1);
    layout->addLayout(options, 1);

    ImageColor = new ImageColorWidget;
    layout->addWidget(ImageColor, 3);

    // Every option re-reads the file through FileListBox1Click, since m_read may already have been
    // reduced by the previous setting.
    connect(CBStretch, &QCheckBox::toggled, this, [this] { FileListBox1Click(); });
    connect(CBConvertMono, &QCheckBox::toggled, this, [this](bool on) {
        Label3->setVisible(on);
        ListBox1->setVisible(on);
        FileListBox1Click();
    });
    // The row is -1 when the list has no current item, and that case is ignored; otherwise the row
    // number becomes a Dither::Mode, following the order of Dither::Names.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        m_ditherMode = Dither::Mode(row);
        FileListBox1Click();
    });
    connect(CBTransparent, &QComboBox::currentIndexChanged, this, [this] { FileListBox1Click(); });
    // Each change of the import rectangle that the widget reports copies the cut or stretched
    // picture into the editor.
    connect(ImageColor, &ImageColorWidget::importRectChanged, this, &BitmapSourcePages::ImportPicture);
    return TabBitmapDatei;
}

QWidget *BitmapSourcePages::makeFontPage()
{
    TabFont = new QWidget;
    TabFont->setObjectName(u"TabFont"_s);
    auto *layout = new QHBoxLayout(TabFont);
    FontPages = new QTabWidget;
    LBFont = new QListWidget;
    LBFont->setObjectName(u"LBFont"_s);
    // The symbol-font list is sorted, so the row 0 that FillListBoxWithSymbolFonts selects is the
    // first name in sort order.
    LBFont->setSortingEnabled(true);
    LBFont2 = new QListWidget;
    LBFont2->setObjectName(u"LBFont2"_s);
    for (QListWidget *list : {LBFont, LBFont2}) {
        list->setItemDelegate(new FontItemDelegate(list));
        list->setUniformItemSizes(true);
    }
    FontPages->addTab(LBFont, tr("System-Symbolfonts"));
    FontPages->addTab(LBFont2, tr("Sonstige Fonts"));
    for (int i = 0; i < FontPages->count(); ++i)
        FontPages->widget(i)->setAccessibleName(FontPages->tabText(i));
    layout->addWidget(FontPages, 1);

    auto *grid = new QVBoxLayout;
    cbUnicodeBlock = new QComboBox;
    cbUnicodeBlock->setObjectName(u"cbUnicodeBlock"_s);
    cbUnicodeBlock->setToolTip(tr("Zeichenbereiche, die der Font enthält"));
    cbUnicodeBlock->setAccessibleName(tr("Zeichenbereich"));
    grid->addWidget(cbUnicodeBlock);

    // The grid's row count is set by fillGrid for each range; here it starts with no rows.
    StringGrid1 = new QTableWidget(0, BitmapSources::GridColumns);
    StringGrid1->setObjectName(u"StringGrid1"_s);
    StringGrid1->setAccessibleName(tr("Zeichen"));
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->verticalHeader()->setDefaultSectionSize(34);
    StringGrid1->horizontalHeader()->setDefaultSectionSize(40);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setTabKeyNavigation(false); // Tab leaves the grid, arrows move inside
    StringGrid1->setStyleSheet(u"QTableWidget { background-color: silver; }"_s);
    grid->addWidget(StringGrid1, 1);
    layout->addLayout(grid, 2);

    // itemClicked is connected as well as currentRowChanged, because clicking the row that is
    // already current changes no row and would otherwise not re-run LBFontClick.
    connect(LBFont, &QListWidget::itemClicked, this, [this] { LBFontClick(); });
    connect(LBFont, &QListWidget::currentRowChanged, this, [this] { LBFontClick(); });
    connect(LBFont2, &QListWidget::currentRowChanged, this, [this] { LBFont2Click(); });
    connect(StringGrid1, &QTableWidget::cellClicked, this, &BitmapSourcePages::StringGrid1SelectCell);
    // An index activated by key goes to the same handler as a mouse click, split into row and
    // column.
    activateOnSpaceAndEnter(StringGrid1,
                            [this](const QModelIndex &index) { StringGrid1SelectCell(index.row(), index.column()); });
    // Changing the range only refills the grid; the font and its list of blocks stay as they are.
    connect(cbUnicodeBlock, &QComboBox::currentIndexChanged, this, [this] { fillGrid(); });
    return TabFont;
}

QWidget *BitmapSourcePages::makeTextPage()
{
    TabText = new QWidget;
    TabText->setObjectName(u"TabText"_s);
    auto *layout = new QHBoxLayout(TabText);
    memoText = new QPlainTextEdit;
    memoText->setObjectName(u"memoText"_s);
    memoText->setAccessibleName(tr("Text"));
    QFont memoFont(u"sans-serif"_s);
    memoFont.setBold(true);
    memoFont.setPixelSize(16);
    memoText->setFont(memoFont);
    layout->addWidget(memoText, 2);

    auto *options = new QVBoxLayout;
    auto *styles = new QHBoxLayout;
    // The floor page's letters, in every language.
    std::tie(ToolButtonBold, ToolButtonItalic) = makeFontStyleButtons(nullptr, tr("Fett"), tr("Kursiv"));
    styles->addWidget(ToolButtonBold);
    styles->addWidget(ToolButtonItalic);
    styles->addStretch(1);
    options->addLayout(styles);
    // A spin box under its label in the options column.
    const auto addSpinBox = [options](const QString &label, QSpinBox *spin, const QString &name, int value) {
        auto *caption = new QLabel(label);
        options->addWidget(caption);
        caption->setBuddy(spin);
        spin->setObjectName(name);
        spin->setRange(-300, 300);
        spin->setValue(value);
        options->addWidget(spin);
    };
    edFontSize = new QSpinBox;
    addSpinBox(tr("Schriftgröße:"), edFontSize, u"edFontSize"_s, 12);
    // Counting the other way, as the floor page's vertical offset: up lessens the spacing.
    edHochTief = new FloorReverseSpinBox;
    addSpinBox(tr("Zeilenabstand:"), edHochTief, u"edHochTief"_s, 3);
    options->addStretch(1);
    layout->addLayout(options);

    lbTxtFont = new QListWidget;
    lbTxtFont->setAccessibleName(tr("Schriftart"));
    lbTxtFont->setObjectName(u"lbTxtFont"_s);
    lbTxtFont->setItemDelegate(new FontItemDelegate(lbTxtFont));
    lbTxtFont->setUniformItemSizes(true);
    // fillTextFonts blocks the list's signals for its whole run, so filling the list never draws
    // text into the editor.
    fillTextFonts();
    layout->addWidget(lbTxtFont, 1);

    connect(memoText, &QPlainTextEdit::textChanged, this, &BitmapSourcePages::btnTxt2DisplayClick);
    connect(ToolButtonBold, &QToolButton::toggled, this, &BitmapSourcePages::btnTxt2DisplayClick);
    connect(ToolButtonItalic, &QToolButton::toggled, this, &BitmapSourcePages::btnTxt2DisplayClick);
    // A spin box reports its value again on Return although nothing changed; only a
    // change redraws (the drawing replaces what the pen did since).
    for (QSpinBox *box : {edFontSize, edHochTief}) {
        // last starts at the value the box has when connected, 12 or 3; Return at 12 reports 12
        // again and is ignored, while a change to 14 redraws and stores 14.
        connect(box, &QSpinBox::valueChanged, this, [this, box, last = box->value()](int value) mutable {
            if (value == last)
                return;
            last = value;
            btnTxt2DisplayClick();
        });
    }
    connect(lbTxtFont, &QListWidget::currentRowChanged, this, &BitmapSourcePages::btnTxt2DisplayClick);
    return TabText;
}

QStringList BitmapSourcePages::PictureRoots()
{
    // The home folder always comes first; after it come valid, ready volumes mounted under
    // /media/, /run/media/ or /mnt/, each path once, while other mounts such as / or /boot are
    // left out.
    QStringList roots{QDir::homePath()};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString path = QDir::cleanPath(volume.rootPath());
        if (!volume.isValid() || !volume.isReady() || roots.contains(path))
            continue;
        for (const QString &media : {u"/media/"_s, u"/run/media/"_s, u"/mnt/"_s}) {
            if (path.startsWith(media)) {
                roots << path;
                break;
            }
        }
    }
    return roots;
}

QString BitmapSourcePages::PictureFolder() const
{
    // The path of the tree's current index, in the same folder model the tree shows.
    return m_dirs->filePath(DirectoryListBox1->currentIndex());
}

void BitmapSourcePages::SetPictureFolder(const QString &folder)
{
    // rootOf returns the longest root that contains the path; for example, with roots /home/u and
    // /media/u/STICK, the path /media/u/STICK/pics gives /media/u/STICK, and a path under no root
    // gives an empty string.
    const QStringList roots = PictureRoots();
    const auto rootOf = [&roots](const QString &path) {
        const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        QString best;
        for (const QString &root : roots) {
            // A root matches only itself or a path that continues after a "/", so /home/u does not
            // claim /home/user2; the root "/" already ends in a slash and is used as it stands.
            if ((clean == root || clean.startsWith(root == u"/"_s ? root : root + u'/')) && root.size() > best.size())
                best = root;
        }
        return best;
    };
    // The folder asked for, else the user's pictures folder, else the home folder.
    QString dir;
    for (const QString &candidate :
         {folder, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation), QDir::homePath()}) {
        // A candidate must be an existing directory lying under one of the roots; an empty folder
        // argument is skipped.
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir() && !rootOf(candidate).isEmpty()) {
            dir = QDir::cleanPath(QFileInfo(candidate).absoluteFilePath());
            break;
        }
    }
    if (dir.isEmpty())
        dir = QDir::homePath();
    // If no root contains the folder, the folder itself serves as the tree's root.
    const QString root = rootOf(dir).isEmpty() ? dir : rootOf(dir);
    {
        // The combo box is rebuilt with its signals blocked, so clearing and refilling it does not
        // count as a choice.
        const QSignalBlocker b(DriveComboBox1);
        DriveComboBox1->clear();
        for (const QString &r : roots) {
            // The home folder is shown under its own label with a home icon, and every other root
            // under its last path component; the item data holds the full path.
            const QString name = r == QDir::homePath() ? tr("Persönlicher Ordner") : QFileInfo(r).fileName();
            DriveComboBox1->addItem(QIcon::fromTheme(r == QDir::homePath() ? u"user-home"_s : u"drive-removable-media"_s),
                                    name, r);
        }
        // indexOf gives -1 when the root is not among the roots, as when the folder itself had to
        // serve as root, and the first entry is shown instead.
        DriveComboBox1->setCurrentIndex(qMax(0, roots.indexOf(root)));
    }
    // The tree shows the root, with the chosen folder current, expanded and scrolled into view;
    // the file list is rooted at that folder directly.
    DirectoryListBox1->setRootIndex(m_dirs->index(root));
    const QModelIndex index = m_dirs->index(dir);
    DirectoryListBox1->setCurrentIndex(index);
    DirectoryListBox1->expand(index);
    DirectoryListBox1->scrollTo(index);
    m_files->setRootPath(dir);
    FileListBox1->setRootIndex(m_files->index(dir));
}

void BitmapSourcePages::fillTextFonts()
{
    // With no TextFonts callback, or an empty list from it, the names fall back to the font
    // database, taking each plain name once whatever its case.
    QList<ListedFont> fonts = TextFonts ? TextFonts() : QList<ListedFont>();
    if (fonts.isEmpty()) {
        // Without the main window's lists: the font database's families, each once
        // under its plain name (without the foundry it adds to tell two apart).
        QStringList seen;
        for (const QString &family : QFontDatabase::families()) {
            const QString name = FontFamilies::PlainName(family);
            if (!seen.contains(name, Qt::CaseInsensitive)) {
                seen << name;
                fonts.append({name, false});
            }
        }
    }
    // The previous selection is looked up by name after the refill, with no regard to case;
    // failing that come Arial, then the family that sans-serif resolves to, then the first row.
    QString selected = lbTxtFont->currentItem() ? lbTxtFont->currentItem()->text() : QString();
    const QSignalBlocker b(lbTxtFont);
    lbTxtFont->clear();
    for (const ListedFont &f : fonts) {
        auto *item = new QListWidgetItem(f.Name, lbTxtFont);
        item->setData(FontItemDelegate::TrueTypeRole, f.TrueType);
    }
    const auto rowOf = [this](const QString &name) {
        for (int i = 0; !name.isEmpty() && i < lbTxtFont->count(); ++i) {
            if (lbTxtFont->item(i)->text().compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    int row = rowOf(selected);
    if (row < 0)
        row = rowOf(u"Arial"_s);
    if (row < 0)
        row = rowOf(QFontInfo(QFont(u"sans-serif"_s)).family());
    // If no name matched and the list has rows, the first row is taken; an empty list is left with
    // no current row (-1).
    lbTxtFont->setCurrentRow(qMax(row, lbTxtFont->count() > 0 ? 0 : -1));
}

void BitmapSourcePages::FormActivate()
{
    // Each opening starts on the picture page and refills both font pages from the current
    // callbacks.
    setCurrentWidget(TabBitmapDatei);
    fillTextFonts();
    FillListBoxWithSymbolFonts();
}

void BitmapSourcePages::warn(const QString &text)
{
    // The ShowWarning callback takes the message when set; otherwise a warning box appears with
    // the window's title.
    if (ShowWarning)
        ShowWarning(text);
    else
        QMessageBox::warning(this, window()->windowTitle(), text);
}

// ---- Picture -----------------------------------------------------------------------------

bool BitmapSourcePages::LoadPicture(const QString &path)
{
    // m_file is set first and the selection model's signals are blocked while the list moves to
    // the file, so the currentChanged handler does not load it a second time; a path outside the
    // listed folder has no valid index and is still loaded.
    m_file = path;
    const QModelIndex index = m_files->index(path);
    if (index.isValid()) {
        const QSignalBlocker b(FileListBox1->selectionModel());
        FileListBox1->setCurrentIndex(index);
    }
    FileListBox1Click();
    // True only when the read succeeded and m_file still names the same file as the path asked
    // for.
    return !m_read.isNull() && QFileInfo(m_file) == QFileInfo(path);
}

void BitmapSourcePages::FileListBox1Click()
{
    // A path that is empty or no longer a file leaves everything untouched.
    if (m_file.isEmpty() || !QFileInfo(m_file).isFile())
        return; // vanished between listing and choosing
    BusyCursor busy;
    // Read again for every option change: the picture is held once and reduced in place.
    m_read = QImage();
    ImageReadResult read = ImageFile::Read(
        m_file, CBTransparent->currentIndex() == 1 ? Dither::Background::Lit : Dither::Background::Dark);
    if (!read.ok()) {
        // The editor's bitmap stays as it was.
        ImageColor->SetPicture(QImage());
        Label2->clear();
        warn(read.Error);
        return;
    }
    // The image is moved out of the result, and the emptied optional is reset.
    m_read = std::move(*read.Image);
    read.Image.reset();
    reduceAndShow();
    const QString folder = QFileInfo(m_file).absolutePath();
    // The folder is reported only when it differs from the last one reported, not for every
    // re-read.
    if (folder != m_lastFolder) {
        m_lastFolder = folder;
        Q_EMIT pictureFolderUsed(folder);
    }
    // Warnings appear once per file; the re-reads caused by option changes on the same file stay
    // silent.
    if (!read.Warnings.isEmpty() && m_warnedFile != m_file) {
        m_warnedFile = m_file;
        warn(read.Warnings.join(u'\n'));
    }
}

// The picture is reduced in place when CBConvertMono is ticked, then shown with its size, e.g.
// "640 x 480", and given an import rectangle that BitmapSources derives from the picture size and
// the editor's target size.
void BitmapSourcePages::reduceAndShow()
{
    // The whole picture is reduced first; cutting and stretching sample the result.
    if (CBConvertMono->isChecked())
        m_read = Dither::Reduce(std::move(m_read), m_ditherMode);
    ImageColor->SetPicture(m_read);
    Label2->setText(u"%1 x %2"_s.arg(m_read.width()).arg(m_read.height()));
    ImageColor->SetImportRect(BitmapSources::InitialImportRect(m_read.size(), targetSize(m_editor)));
}

// The shown picture is cut or stretched through the import rectangle into the target size; a null
// result leaves the editor's bitmap unchanged.
void BitmapSourcePages::ImportPicture()
{
    const QImage raster = BitmapSources::CutOrStretch(ImageColor->Picture(), ImageColor->ImportRect(),
                                                      targetSize(m_editor), CBStretch->isChecked());
    if (!raster.isNull())
        m_editor.ImportPicture(raster);
}

// ---- Symbol characters --------------------------------------------------------------------

void BitmapSourcePages::FillListBoxWithSymbolFonts()
{
    // Both lists are rebuilt with their signals blocked; each symbol-font item keeps its family,
    // outline flag and symbol-map flag in item roles, and its shown name can differ from the
    // family.
    const QSignalBlocker b1(LBFont);
    const QSignalBlocker b2(LBFont2);
    LBFont->clear();
    for (const SymbolFonts::Entry &e : SymbolFonts::List()) {
        auto *item = new QListWidgetItem(e.Name);
        item->setData(Qt::UserRole, e.Family);
        item->setData(FontItemDelegate::TrueTypeRole, e.Outline);
        item->setData(kSymbolMapRole, e.SymbolMap);
        LBFont->addItem(item);
    }
    LBFont2->clear();
    // Without the OtherFontNames callback the second list stays empty.
    if (OtherFontNames)
        LBFont2->addItems(OtherFontNames());
    if (LBFont->count() > 0) {
        // The row is set while signals are still blocked, so LBFontClick is called directly to
        // fill the ranges and the grid.
        LBFont->setCurrentRow(0);
        LBFontClick();
    }
}

// A fresh FontSpec is built from the item's stored family, with a size of 20 and the symbol
// character set, so nothing from an earlier font carries over.
void BitmapSourcePages::LBFontClick()
{
    const QListWidgetItem *item = LBFont->currentItem();
    if (!item)
        return;
    m_symbolFont = FontSpec{};
    m_symbolFont.Name = item->data(Qt::UserRole).toString();
    m_symbolFont.Charset = 2; // SYMBOL_CHARSET
    m_symbolFont.Size = 20;
    m_symbolMap = item->data(kSymbolMapRole).toBool();
    fillBlocks();
}

// For a font from the other list, the name is the item's text, no character set is set, and the
// symbol-map flag is read from the font itself.
void BitmapSourcePages::LBFont2Click()
{
    const QListWidgetItem *item = LBFont2->currentItem();
    if (!item)
        return;
    m_symbolFont = FontSpec{};
    m_symbolFont.Name = item->text();
    m_symbolFont.Size = 20;
    m_symbolMap = SymbolFonts::FamilyHasSymbolCmap(m_symbolFont.Name);
    fillBlocks();
}

void BitmapSourcePages::fillBlocks()
{
    // The grid shows the font alone: a character it lacks is an empty cell, never one
    // drawn with another font (what is clicked is what is drawn).
    m_gridFont = QRawFont::fromFont(BitmapSources::GridFont(m_symbolFont.Name));
    // The blocks are those that BitmapSources reports the raw font covers, taking the symbol map
    // into account.
    m_blocks = BitmapSources::CoveredBlocks(m_gridFont, m_symbolMap);
    {
        const QSignalBlocker b(cbUnicodeBlock);
        cbUnicodeBlock->clear();
        cbUnicodeBlock->addItem(tr("Zeichen 33 - 255"));
        // Codes appear as four or more upper-case hex digits; for example, 9472 becomes "2500" and
        // 0x370 becomes "0370".
        const auto hex = [](int code) { return QString::number(code, 16).toUpper().rightJustified(4, u'0'); };
        for (const BitmapSources::UnicodeBlock &block : m_blocks)
            cbUnicodeBlock->addItem(u"%1 (U+%2 - U+%3)"_s.arg(QString::fromLatin1(block.Name), hex(block.First),
                                                               hex(block.Last)));
        // Entry 0, the codes 33 to 255, is chosen with signals blocked, and fillGrid is called
        // once below.
        cbUnicodeBlock->setCurrentIndex(0);
    }
    fillGrid();
}

void BitmapSourcePages::fillGrid()
{
    StringGrid1->setFont(BitmapSources::GridFont(m_symbolFont.Name));
    StringGrid1->clearContents();
    // The first choice: codes 33 to 255 in 28 rows of 8; the others: a Unicode block.
    const int block = cbUnicodeBlock->currentIndex() - 1;
    const bool first = block < 0 || block >= m_blocks.size();
    const int from = first ? BitmapSources::FirstGridCode : m_blocks.at(block).First;
    const int to = first ? BitmapSources::LastGridCode : m_blocks.at(block).Last;
    const int cells = to - from + 1;
    StringGrid1->setColumnCount(BitmapSources::GridColumns);
    // The row count rounds up; for example, the block U+0370 to U+03FF has 144 cells, which makes
    // 18 rows at 8 columns, and 10 cells make 2 rows, the last with cells that get no item.
    StringGrid1->setRowCount((cells + BitmapSources::GridColumns - 1) / BitmapSources::GridColumns);
    for (int i = 0; i < cells; ++i) {
        const int code = from + i;
        // In the first range, BitmapSources maps each code to a character, depending on
        // m_symbolMap; in a Unicode block the code is the character itself.
        const QChar ch = first ? BitmapSources::GridChar(code, m_symbolMap) : QChar(char16_t(code));
        const bool has = BitmapSources::FontHas(m_gridFont, ch);
        auto *item = new QTableWidgetItem(has ? QString(ch) : QString());
        item->setData(Qt::UserRole, code);
        item->setTextAlignment(Qt::AlignCenter);
        // A character the font lacks gives an empty cell with no flags, so it cannot be selected
        // and StringGrid1SelectCell ignores it.
        if (!has)
            item->setFlags(Qt::NoItemFlags);
        // The cells are filled row by row; for example, at 8 columns the cell for i = 9 lands at
        // row 1, column 1.
        StringGrid1->setItem(i / BitmapSources::GridColumns, i % BitmapSources::GridColumns, item);
    }
}

void BitmapSourcePages::StringGrid1SelectCell(int row, int column)
{
    const QTableWidgetItem *item = StringGrid1->item(row, column);
    // Missing, empty or disabled cells are skipped, and so is any click made before a font was
    // chosen.
    if (!item || item->text().isEmpty() || !(item->flags() & Qt::ItemIsEnabled) || m_symbolFont.Name.isEmpty())
        return;
    BusyCursor busy;
    m_editor.DrawSymbolChar(item->text().at(0), m_symbolFont);
}

// ---- Text --------------------------------------------------------------------------------------

void BitmapSourcePages::btnTxt2DisplayClick()
{
    // The whole text is drawn again, white, into a raster of the target size, with the line
    // spacing from edHochTief, and handed to the editor as its work under the name "Text"; with no
    // font selected nothing happens.
    const QListWidgetItem *item = lbTxtFont->currentItem();
    if (!item)
        return;
    FontSpec font;
    font.Name = item->text();
    font.Size = edFontSize->value();
    font.Bold = ToolButtonBold->isChecked();
    font.Italic = ToolButtonItalic->isChecked();
    font.Color = 0xFFFFFF;
    // Splitting an empty text gives one empty line, and a trailing newline adds a last empty line.
    const QStringList lines = memoText->toPlainText().split(u'\n');
    m_editor.PutWork(BitmapSources::DrawTextLines(targetSize(m_editor), font, lines, edHochTief->value()), tr("Text"));
}
