#pragma once

#include "TaskPage.h"

#include <QVariantMap>

class CheckBoxButton;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The merchant's sign-for: the materials handed over (five check boxes) and the number of
// terminals, lowered and raised by two buttons beside it or typed.
class SigninBackView : public TaskPage
{
    Q_OBJECT

public:
    static SigninBackView *signinBackView(QWidget *parent = nullptr);
    explicit SigninBackView(QWidget *parent = nullptr);

    QScrollArea *scrollView() const { return m_scrollView; }
    // The number of terminals; digits only, "1" at first.
    QLineEdit *terminalNum() const { return m_terminalNum; }
    QPushButton *reduceButton() const { return m_reduceButton; }
    QPushButton *addButton() const { return m_addButton; }
    CheckBoxButton *btn(int n) const { return n >= 1 && n <= 5 ? m_buttons[n - 1] : nullptr; }
    bool select(int n) const { return n >= 1 && n <= 5 && m_select[n - 1]; }

    // The number in terminalNum; 0 when it holds none.
    qint64 terNum() const;

    // "terminalnNum" (terNum as a decimal number), "objectInfo" (the ticked items in box order,
    // each ending in a comma; empty when none is ticked) and "feedBackDate" (today). A new map on
    // every call.
    QVariantMap getSigninBackInfo() const;

    // The item of box n (1 to 5) as it is sent, with its trailing comma.
    static QString item(int n);

    // The sign-for content is scrolled at least this high.
    static constexpr int MinimumContentHeight = 469;

public Q_SLOTS:
    void btn1Tapped() { flip(1); }
    void btn2Tapped() { flip(2); }
    void btn3Tapped() { flip(3); }
    void btn4Tapped() { flip(4); }
    void btn5Tapped() { flip(5); }
    // One terminal fewer; never below 1, and nothing while the field holds no number.
    void reduceBtn();
    // One terminal more (1 from an empty field).
    void addBtn();

protected:
    void layoutPage() override;

private:
    void flip(int n);

    QScrollArea *m_scrollView;
    QWidget *m_content;
    QLineEdit *m_terminalNum;
    QPushButton *m_reduceButton;
    QPushButton *m_addButton;
    CheckBoxButton *m_buttons[5];
    bool m_select[5] = {false, false, false, false, false};
};
