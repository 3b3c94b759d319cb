// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>
#include <type_traits>
#include <utility>

/// Where a window's messages to the user go: a message box in the editor, a recorder
/// in tests. A message carries the icon that says what kind it is (information,
/// warning, error). The sink takes functions of the text and the icon, or of the text
/// alone for callers that only want the words.
class MessageSink
{
public:
    using Icon = QMessageBox::Icon;

    MessageSink() = default;

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, MessageSink>>>
    MessageSink(F &&f) // NOLINT: implicit on purpose, like std::function
    {
        assign(std::forward<F>(f));
    }

    template <typename F, typename = std::enable_if_t<!std::is_same_v<std::decay_t<F>, MessageSink>>>
    MessageSink &operator=(F &&f)
    {
        assign(std::forward<F>(f));
        return *this;
    }

    /// Shows \a text; without an icon the message is a warning.
    void operator()(const QString &text, Icon icon = QMessageBox::Warning) const
    {
        if (m_show)
            m_show(text, icon);
    }

    explicit operator bool() const { return bool(m_show); }

private:
    template <typename F>
    void assign(F &&f)
    {
        if constexpr (std::is_invocable_v<F &, const QString &, Icon>) {
            m_show = std::forward<F>(f);
        } else {
            static_assert(std::is_invocable_v<F &, const QString &>, "a message sink takes (text[, icon])");
            m_show = [g = std::forward<F>(f)](const QString &text, Icon) mutable { g(text); };
        }
    }

    std::function<void(const QString &, Icon)> m_show;
};
