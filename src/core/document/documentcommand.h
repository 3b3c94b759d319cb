// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUndoCommand>

#include <functional>
#include <utility>

/// One undoable change of project data: the state of what it touched before and after
/// the change, and how to put a state back. The change itself has already happened when
/// the command is pushed, so the first redo does nothing.
///
/// Commands with the same id() (not -1) and the same key merge into one step while they
/// follow each other on the stack: the merged step keeps the first "before" and takes
/// the last "after" (typing in one cell, turning one spin box).
template <typename State>
class DocumentCommand : public QUndoCommand
{
public:
    using Restore = std::function<void(const State &)>;

    DocumentCommand(const QString &text, State before, State after, Restore restore, int id = -1,
                    qint64 key = 0)
        : QUndoCommand(text), m_before(std::move(before)), m_after(std::move(after)),
          m_restore(std::move(restore)), m_id(id), m_key(key)
    {
    }

    void redo() override
    {
        if (m_done) {
            m_done = false;
            return;
        }
        m_restore(m_after);
    }
    void undo() override { m_restore(m_before); }
    int id() const override { return m_id; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *o = dynamic_cast<const DocumentCommand<State> *>(other);
        if (!o || o->m_key != m_key)
            return false;
        m_after = o->m_after;
        // Typing back to where the step began leaves nothing to undo.
        if (m_after == m_before)
            setObsolete(true);
        return true;
    }

private:
    State m_before;
    State m_after;
    Restore m_restore;
    int m_id;
    qint64 m_key;
    bool m_done = true;
};
