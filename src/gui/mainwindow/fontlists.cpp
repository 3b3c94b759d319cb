// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/fontlists.h"

#include "mainwindow/fontitemdelegate.h"
#include "project/projectfile.h"

#include <QListWidget>
#include <QSignalBlocker>
#include <QTabWidget>

#include <algorithm>

FontLists::FontLists(const QString &fontsFolder, FontServices *services, QObject *parent)
    : QObject(parent), m_fonts(fontsFolder, services)
{
}

void FontLists::SetWidgets(QListWidget *lbFont, QListWidget *lbFont2, QTabWidget *pageControl,
                            QWidget *tabSheetWinFont, QWidget *tabSheetOtherFont)
{
    m_lbFont = lbFont;
    m_lbFont2 = lbFont2;
    m_pageControl = pageControl;
    m_tabWin = tabSheetWinFont;
    m_tabOther = tabSheetOtherFont;
    // A null list is skipped, so either list may be left out.
    for (QListWidget *list : {m_lbFont, m_lbFont2}) {
        if (!list)
            continue;
        list->setItemDelegate(new FontItemDelegate(list));
        list->setUniformItemSizes(true);
        // The order is the one RebuildFontLists gives: installed families sorted
        // without regard to letter case, the folder's families as they were added.
        list->setSortingEnabled(false);
    }
}

// A plain scan from the top: the first row whose text matches wins, and a null list gives -1.
int FontLists::FindFamily(const QListWidget *list, const QString &family)
{
    if (!list)
        return -1;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text().compare(family, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void FontLists::RebuildFontLists()
{
    // The installed families are the system's fonts under their plain names; a
    // family that also has files in the fonts folder is left to the second list.
    rebuild(m_fonts.AddFolderFonts());
}

void FontLists::rebuild(const ProgramFonts::ScanResult &scan)
{
    QList<FontServices::Family> installed = m_fonts.Services().InstalledFamilies();
    // A family counts as the folder's when the scan names it in either of its two lists, letter
    // case ignored.
    const auto fromFolder = [&scan](const QString &name) {
        return scan.Families.contains(name, Qt::CaseInsensitive)
            || scan.DatabaseFamilies.contains(name, Qt::CaseInsensitive);
    };
    // Those families are dropped from the installed list, so none of them can appear in LBFont.
    installed.erase(std::remove_if(installed.begin(), installed.end(),
                                   [&fromFolder](const FontServices::Family &f) { return fromFolder(f.Name); }),
                    installed.end());
    // Names are ordered without regard to letter case first; when two names differ only in case,
    // the case-sensitive comparison fixes their order, e.g. "Arial" before "arial".
    std::stable_sort(installed.begin(), installed.end(), [](const FontServices::Family &a, const FontServices::Family &b) {
        const int c = a.Name.compare(b.Name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.Name < b.Name;
    });

    const auto fill = [](QListWidget *list, const QList<FontServices::Family> &families) {
        if (!list)
            return;
        // The blocker holds back the list's signals while it is cleared and refilled, so no
        // handler sees the half-built list.
        const QSignalBlocker blocker(list);
        // No current row (-1) is taken as row 0, so the first entry becomes current after the
        // rebuild; a saved row 5 is kept only when the new list has at least 6 entries.
        const int selected = qMax(0, list->currentRow());
        list->clear();
        for (const FontServices::Family &f : families) {
            // A name already listed in another letter case is skipped, so only the first spelling
            // stays.
            if (FindFamily(list, f.Name) >= 0)
                continue;
            auto *item = new QListWidgetItem(f.Name, list);
            item->setData(FontItemDelegate::TrueTypeRole, f.TrueType);
        }
        if (list->count() > selected)
            list->setCurrentRow(selected);
    };
    fill(m_lbFont, installed);
    QList<FontServices::Family> other;
    // Every family of the folder is marked TrueType and gets the "T" symbol.
    for (const QString &name : scan.Families)
        other.append(FontServices::Family{name, true});
    fill(m_lbFont2, other);
}

void FontLists::message(const QString &text, QMessageBox::Icon icon)
{
    if (ShowMessage)
        ShowMessage(text, icon);
}

void FontLists::activate(QWidget *page)
{
    if (m_pageControl && page)
        m_pageControl->setCurrentWidget(page);
}

FontLists::Selection FontLists::SelectProjectFont(const QString &family, const FontSection &carried)
{
    const QString named = tr("Der Font: ") + u'"' + family + u'"';
    const int inWin = FindFamily(m_lbFont, family);
    const int inOther = FindFamily(m_lbFont2, family);
    // When the family is in both lists, both rows are set and the other-fonts tab is activated
    // last, so that tab is the one shown.
    if (inWin >= 0 || inOther >= 0) {
        if (inWin >= 0) {
            m_lbFont->setCurrentRow(inWin);
            activate(m_tabWin);
        }
        if (inOther >= 0) {
            m_lbFont2->setCurrentRow(inOther);
            activate(m_tabOther);
        }
        if (LBFontClick)
            LBFontClick();
        return Selection::Listed;
    }
    // The files are read from the project only now that they are needed.
    const FontSection fonts = carried.loaded();
    if (fonts.Files.isEmpty()) {
        QString text = named + tr(" ist auf diesem PC nicht vorhanden ...");
        // A font section the reader had to refuse is named, so that the user knows
        // the project did carry the font.
        if (!fonts.Refused.isEmpty())
            text += u'\n' + tr("Eingebettete Fonts werden nicht verwendet: %1").arg(fonts.Refused);
        message(text, QMessageBox::Warning);
        // The lists and their selection are left as they were.
        return Selection::NotAvailable;
    }

    ProgramFonts::ScanResult scan;
    QString error;
    const bool extracted = m_fonts.InstallEmbedded(fonts, &scan, &error);
    // The lists are rebuilt whether or not the extraction succeeded, so they show whatever the
    // scan found.
    rebuild(scan);
    const int added = FindFamily(m_lbFont2, family);
    // Listed is not enough: the font database must really offer the family now.
    if (extracted && added >= 0 && m_fonts.Services().IsAvailable(family)) {
        activate(m_tabOther);
        m_lbFont2->setCurrentRow(added);
        if (LBFontClick)
            LBFontClick();
        message(named + tr(" wurde erfolgreich hinzugefügt."), QMessageBox::Information);
        return Selection::Installed;
    }
    // Reached when the extraction failed, the family is still not in LBFont2, or the font database
    // does not offer it.
    QString text = named + tr(" konnte nicht installiert werden");
    if (!error.isEmpty())
        text += u'\n' + error;
    message(text, QMessageBox::Warning);
    return Selection::NotInstalled;
}
