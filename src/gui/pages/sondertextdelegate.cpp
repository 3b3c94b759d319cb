// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/sondertextdelegate.h"

#include "project/projectmodel.h"

#include <QLineEdit>

// The base delegate's editor is used when it is a QLineEdit; otherwise a frameless one replaces
// it. Row and column are captured now for textEdited, and the editor is remembered for
// CommitAndClose.
QWidget *SonderTextDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                           const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!line) {
        delete editor;
        line = new QLineEdit(parent);
        line->setFrame(false);
    }
    // No more than a project stores: nothing typed is cut off unseen when saving.
    line->setMaxLength(ProjectModel::MaxTextLength);
    const int row = index.row();
    const int column = index.column();
    connect(line, &QLineEdit::textEdited, this,
            [this, row, column](const QString &text) { Q_EMIT textEdited(row, column, text); });
    m_editor = line;
    return line;
}

// m_editor is cleared first, so a second call does nothing. The data is committed before the
// editor is closed.
void SonderTextDelegate::CommitAndClose()
{
    QLineEdit *editor = m_editor;
    if (!editor)
        return;
    m_editor = nullptr;
    Q_EMIT commitData(editor);
    Q_EMIT closeEditor(editor, QAbstractItemDelegate::NoHint);
}
