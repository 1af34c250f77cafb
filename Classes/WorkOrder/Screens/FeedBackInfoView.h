#pragma once

#include "TaskPage.h"

#include <QVariantMap>

class DIYTextField;
class QLabel;
class SegmentedControl;

// The call-back person: name, telephone and sex ("男" segment 0, "女" segment 1), filled by the
// owner from the work order and corrected on site.
class FeedBackInfoView : public TaskPage
{
    Q_OBJECT

public:
    static FeedBackInfoView *feedBackInfoView(QWidget *parent = nullptr);
    explicit FeedBackInfoView(QWidget *parent = nullptr);

    DIYTextField *callBackNameTextField() const { return m_callBackNameTextField; }
    DIYTextField *callBackPhoneTextField() const { return m_callBackPhoneTextField; }
    SegmentedControl *SexSelected() const { return m_sexSelected; }

    // "男" selects segment 0, "女" segment 1; anything else leaves the choice as it is.
    void setSex(const QString &sex);

    // "callbackSex" ("男" for segment 0, else "女"), "callbackName" and "callbackPhone". A new map
    // on every call.
    QVariantMap getFeedBackInfo() const;

public Q_SLOTS:
    // The sex was chosen: applies the sex of the chosen segment.
    void SexSelect();

protected:
    void layoutPage() override;

private:
    DIYTextField *m_callBackNameTextField;
    DIYTextField *m_callBackPhoneTextField;
    SegmentedControl *m_sexSelected;
};
