#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// A modal-looking but non-blocking alert over the whole window: a dimmed backdrop, a white
// rounded panel with title, message, optional text fields and buttons. show() returns at once;
// the answer comes through clickedButtonAtIndex.
//
// Button indexes: the cancel button (when given) is 0 and the other buttons follow from 1; with
// no cancel button the others count from 0. Two buttons sit side by side, the cancel button on
// the left; one or three and more are stacked, the cancel button at the bottom.
//
//   auto *alert = AlertView::yesNoQuestion(QStringLiteral("是否在现场"));
//   connect(alert, &AlertView::clickedButtonAtIndex, this, [this](int index) {
//       m_isAtScene = index == AlertView::YesIndex;
//   });
//   alert->show();
//
// After a button the alert closes itself and is deleted (later, from the event loop); do not
// keep the pointer past didDismissWithButtonIndex. Several open alerts queue: the newest shows,
// the older ones come back as the newer close.
//
// Widget names: the panel (this object) is "AlertView", its buttons "alertButton<index>", the
// texts "alertTitle" and "alertMessage", the text fields "alertTextField<index>".
class AlertView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString message READ message WRITE setMessage)

public:
    enum class Style {
        Default,
        SecureTextInput, // one password field
        PlainTextInput, // one text field
        LoginAndPasswordInput, // a text field and a password field
    };
    Q_ENUM(Style)

    AlertView(const QString &title, const QString &message, const QString &cancelButtonTitle = QString(),
              const QStringList &otherButtonTitles = QStringList());

    // A question answered "是" or "否", laid out alike on every screen: "否" on the left (the cancel
    // button, index NoIndex), "是" on the right (YesIndex), so that a user's thumb finds the
    // affirmative in one place whatever is asked.
    static constexpr int NoIndex = 0;
    static constexpr int YesIndex = 1;
    static AlertView *yesNoQuestion(const QString &title, const QString &message = QString());
    ~AlertView() override;

    // Very long texts are cut (ShownText::shortened): these return what is shown.
    QString title() const;
    void setTitle(const QString &title);
    QString message() const;
    void setMessage(const QString &message);

    // A number the owner chooses to tell its alerts apart in one handler.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    Style alertViewStyle() const { return m_style; }
    void setAlertViewStyle(Style style);
    void setStyle(Style style) { setAlertViewStyle(style); }
    using QWidget::setStyle;
    // The text fields of the input styles (0, and 1 for the password of LoginAndPasswordInput);
    // nullptr for an index the style does not have.
    QLineEdit *textField(int index) const;

    // Appends a button; returns its index.
    int addButtonWithTitle(const QString &title);
    int numberOfButtons() const { return int(m_buttonTitles.size()); }
    QString buttonTitleAtIndex(int index) const;
    // -1 when there is no cancel button.
    int cancelButtonIndex() const { return m_cancelIndex; }
    // -1 when there are only a cancel button or none.
    int firstOtherButtonIndex() const;

    // Puts the alert on screen, over everything in the window. Showing an open alert again does
    // nothing.
    void show();
    // Closes the alert as if the button had been chosen, without clickedButtonAtIndex (only
    // didDismissWithButtonIndex follows).
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);
    // On screen or waiting under a newer alert.
    bool isOpen() const;

    // The open alerts, oldest first; the last one is the one the user sees.
    static QList<AlertView *> openAlerts();

Q_SIGNALS:
    // The user chose the button; the alert closes right after.
    void clickedButtonAtIndex(int buttonIndex);
    // The alert has left the screen (after a button or dismissWithClickedButtonIndex).
    void didDismissWithButtonIndex(int buttonIndex);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildButtons();
    void rebuildFields();
    void layoutPanel();
    void buttonTapped(int index);
    void finish(int buttonIndex);
    static void restack();

    QLabel *m_titleLabel;
    QLabel *m_messageLabel;
    QList<QLineEdit *> m_fields;
    QList<QPushButton *> m_buttons;
    QStringList m_buttonTitles;
    QList<QLine> m_separators;
    int m_cancelIndex = -1;
    int m_tag = 0;
    Style m_style = Style::Default;
    QPointer<QWidget> m_backdrop;
    bool m_closing = false;
};
