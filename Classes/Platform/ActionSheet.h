#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QPushButton;

// A choice of actions that rises from the bottom of the window over a dimmed backdrop: a rounded
// group with the title and the buttons, and the cancel button apart below it. Non-blocking: the
// answer comes through clickedButtonAtIndex.
//
// Button indexes: the destructive button (when given) is 0, the other buttons follow in order,
// and the cancel button comes last. A touch outside the sheet answers cancelButtonIndex() (-1
// when the sheet has no cancel button).
//
//   auto *sheet = new ActionSheet(QStringLiteral("选择上传网络环境"), QStringLiteral("取消"), QString(),
//                                 {QStringLiteral("内网"), QStringLiteral("外网")});
//   connect(sheet, &ActionSheet::clickedButtonAtIndex, this, [this, sheet](int index) {
//       if (index != sheet->cancelButtonIndex())
//           submit(index);   // 0 内网, 1 外网
//   });
//   sheet->showInView(view());
//
// After an answer the sheet closes itself and is deleted (later, from the event loop).
// Widget names: the sheet (this object) is "ActionSheet", its buttons "actionSheetButton<index>",
// the title "actionSheetTitle".
class ActionSheet : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    ActionSheet(const QString &title, const QString &cancelButtonTitle = QString(),
                const QString &destructiveButtonTitle = QString(),
                const QStringList &otherButtonTitles = QStringList());
    ~ActionSheet() override;

    QString title() const;
    void setTitle(const QString &title);

    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Appends a button; returns its index.
    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_titles.size()); }
    QString buttonTitleAtIndex(int index) const;
    // -1 when there is none.
    int cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(int index);
    int destructiveButtonIndex() const { return m_destructiveIndex; }
    void setDestructiveButtonIndex(int index);
    int firstOtherButtonIndex() const;

    // Shows the sheet at the bottom of the window that view is in (the app window when view is
    // null). Showing an open sheet again does nothing.
    void showInView(QWidget *view);
    void show() { showInView(nullptr); }
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    bool isOpen() const { return m_open; }

Q_SIGNALS:
    // The user chose a button or touched outside; the sheet closes right after.
    void clickedButtonAtIndex(int buttonIndex);
    void didDismissWithButtonIndex(int buttonIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildButtons();
    void layoutSheet();
    void buttonTapped(int index);
    void finish(int buttonIndex);

    QLabel *m_titleLabel;
    QList<QPushButton *> m_buttons;
    QStringList m_titles;
    QRect m_groupRect;
    QRect m_cancelRect;
    QList<QLine> m_separators;
    int m_cancelIndex = -1;
    int m_destructiveIndex = -1;
    int m_tag = 0;
    bool m_open = false;
    bool m_closing = false;
    QPointer<QWidget> m_backdrop;
};
