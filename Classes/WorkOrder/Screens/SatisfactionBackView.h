#pragma once

#include "TaskPage.h"

#include <QVariantMap>

class CheckBoxButton;

// The merchant's satisfaction: four check boxes, "非常满意", "满意", "一般" and "不满意", of which
// at most one is ticked (a tap ticks its box and unticks the others).
class SatisfactionBackView : public TaskPage
{
    Q_OBJECT

public:
    static SatisfactionBackView *satisfactionBackView(QWidget *parent = nullptr);
    explicit SatisfactionBackView(QWidget *parent = nullptr);

    CheckBoxButton *btn1() const { return m_buttons[0]; }
    CheckBoxButton *btn2() const { return m_buttons[1]; }
    CheckBoxButton *btn3() const { return m_buttons[2]; }
    CheckBoxButton *btn4() const { return m_buttons[3]; }

    // 0 while none is ticked, else the ticked box, 1 to 4.
    int selected() const { return m_selected; }

    // "merchantEvaluation" (the ticked rating, empty while none is), "merchantRecommend" and
    // "merchantSignPic" (empty), "feedBackDate" (today). A new map on every call.
    QVariantMap getSatisfactionBackInfo() const;

    // The rating of box n (1 to 4); empty for any other n.
    static QString rating(int n);

public Q_SLOTS:
    void btn1Tapped() { tick(1); }
    void btn2Tapped() { tick(2); }
    void btn3Tapped() { tick(3); }
    void btn4Tapped() { tick(4); }

protected:
    void layoutPage() override;

private:
    void tick(int n);

    CheckBoxButton *m_buttons[4];
    int m_selected = 0;
};
