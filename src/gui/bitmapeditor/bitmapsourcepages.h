// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "bitmapedit/bitmapsources.h"
#include "bitmapedit/dither.h"
#include "text/fontspec.h"

#include <QImage>
#include <QRawFont>
#include <QString>
#include <QTabWidget>

#include <functional>

class BitmapEditor;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListView;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;
class QTableWidget;
class QToolButton;
class QTreeView;
class ImageColorWidget;

/// The lower half of the bitmap editor (PageControl1): the pages "Bitmap-Datei" (a
/// picture file reduced and cut or stretched into the work raster), "Font" (one
/// character of a symbol font fitted into it) and "Text" (typed lines drawn into it).
/// Settings stay between openings; FormActivate runs at each opening.
class BitmapSourcePages : public QTabWidget
{
    Q_OBJECT
public:
    BitmapSourcePages(BitmapEditor &editor, QWidget *parent = nullptr);

    /// The entries of the main window's "Sonstige Fonts" list.
    std::function<QStringList()> OtherFontNames;
    /// A family of the "Text" page's list and whether it is a TrueType font.
    struct ListedFont
    {
        QString Name;
        bool TrueType = false;
    };
    /// The families of the main window's font lists, for the "Text" page (refilled at
    /// each opening); without it, or when it gives none, the font database's families.
    std::function<QList<ListedFont>()> TextFonts;
    /// Shows a message about a file that cannot be read (tests record it).
    std::function<void(const QString &)> ShowWarning;

    /// Opening: page "Bitmap-Datei", the symbol-font lists refilled and the first shown.
    void FormActivate();
    /// The roots of the picture folder tree: the home folder and the mounted media.
    static QStringList PictureRoots();
    /// Opens the folder tree at \a folder; a folder that is missing or lies outside the
    /// roots gives the user's pictures folder, else the home folder.
    void SetPictureFolder(const QString &folder);
    QString PictureFolder() const;

    /// Loads a picture as if chosen in the file list (also a file dropped on the matrix):
    /// read first; on failure the bitmap stays as it was and the reason is shown.
    bool LoadPicture(const QString &path);

    // Page "Bitmap-Datei".
    QWidget *TabBitmapDatei = nullptr;
    QComboBox *DriveComboBox1 = nullptr;
    QTreeView *DirectoryListBox1 = nullptr;
    QListView *FileListBox1 = nullptr;
    QCheckBox *CBStretch = nullptr;
    QCheckBox *CBConvertMono = nullptr;
    QLabel *Label3 = nullptr;
    QListWidget *ListBox1 = nullptr;
    /// "Transparente Pixel:" "dunkel" (0, laid over black) or "leuchtend" (1, over white).
    QLabel *LabelTransparent = nullptr;
    QComboBox *CBTransparent = nullptr;
    ImageColorWidget *ImageColor = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    // Page "Font".
    QWidget *TabFont = nullptr;
    QTabWidget *FontPages = nullptr;
    QListWidget *LBFont = nullptr;
    QListWidget *LBFont2 = nullptr;
    /// The character ranges of the grid: codes 33 to 255, then the Unicode blocks the
    /// chosen font covers.
    QComboBox *cbUnicodeBlock = nullptr;
    QTableWidget *StringGrid1 = nullptr;
    // Page "Text".
    QWidget *TabText = nullptr;
    QPlainTextEdit *memoText = nullptr;
    QToolButton *ToolButtonBold = nullptr;
    QToolButton *ToolButtonItalic = nullptr;
    QSpinBox *edFontSize = nullptr;
    QSpinBox *edHochTief = nullptr;
    QListWidget *lbTxtFont = nullptr;

    Dither::Mode DitherMode() const { return m_ditherMode; }
    const FontSpec &SymbolFont() const { return m_symbolFont; }
    /// Whether the chosen symbol font maps its codes to U+F000 + code.
    bool SymbolMap() const { return m_symbolMap; }

    // Handlers (public for tests).
    void FileListBox1Click();
    void ImportPicture();
    void FillListBoxWithSymbolFonts();
    void LBFontClick();
    void LBFont2Click();
    void StringGrid1SelectCell(int row, int column);
    void btnTxt2DisplayClick();

Q_SIGNALS:
    /// A picture was loaded from a folder other than the last one.
    void pictureFolderUsed(const QString &folder);

private:
    QWidget *makeFilePage();
    QWidget *makeFontPage();
    QWidget *makeTextPage();
    void reduceAndShow();
    void fillBlocks();
    void fillTextFonts();
    void fillGrid();
    void warn(const QString &text);

    BitmapEditor &m_editor;
    QFileSystemModel *m_dirs = nullptr;
    QFileSystemModel *m_files = nullptr;
    QString m_file;
    QString m_lastFolder;
    QImage m_read;    ///< the picture as read, reduced in place when CBConvertMono is ticked
    QString m_warnedFile; ///< the file whose warning was shown last (once per chosen file)
    Dither::Mode m_ditherMode = Dither::Mode::Nearest;
    FontSpec m_symbolFont;
    bool m_symbolMap = false;
    QRawFont m_gridFont;
    QList<BitmapSources::UnicodeBlock> m_blocks;
};
