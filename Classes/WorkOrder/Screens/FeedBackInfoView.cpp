/*
 * Shows the call-back person's name and telephone fields and a two-segment sex control, and reads
 * them back as a map for the submission. The constructor starts the control on the male segment.
 * valueChanged is routed through SexSelect to setSex, and getFeedBackInfo maps segment 0 to the
 * male string and any other index to the female one.
 */
#include "FeedBackInfoView.h"

#include "DIYTextField.h"
#include "SegmentedControl.h"

#include <QLabel>

namespace {

// These strings are the segment titles and also the only values setSex acts on and getFeedBackInfo
// writes.
const QString Male = QStringLiteral("男");
const QString Female = QStringLiteral("女");

} // namespace

FeedBackInfoView *FeedBackInfoView::feedBackInfoView(QWidget *parent)
{
    return new FeedBackInfoView(parent);
}

FeedBackInfoView::FeedBackInfoView(QWidget *parent)
    : TaskPage(parent),
      m_callBackNameTextField(new DIYTextField(this)),
      m_callBackPhoneTextField(new DIYTextField(this)),
      m_sexSelected(new SegmentedControl({Male, Female}, this))
{
    setObjectName(QStringLiteral("FeedBackInfoView"));
    TaskPages::placeLine(TaskPages::caption(QStringLiteral("回访人姓名"), this), QRectF(15, 10, 160, 15));
    TaskPages::placeLine(TaskPages::caption(QStringLiteral("回访人电话"), this), QRectF(15, 78, 160, 15));
    TaskPages::placeLine(TaskPages::caption(QStringLiteral("回访人性别"), this), QRectF(15, 146, 160, 15));
    m_callBackNameTextField->setObjectName(QStringLiteral("callBackNameTextField"));
    m_callBackPhoneTextField->setObjectName(QStringLiteral("callBackPhoneTextField"));
    // Restricts the phone field's input method to dialable characters.
    m_callBackPhoneTextField->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_sexSelected->setObjectName(QStringLiteral("SexSelected"));
    connect(m_sexSelected, &SegmentedControl::valueChanged, this, &FeedBackInfoView::SexSelect);
    setSex(Male);
    layoutPage();
}

void FeedBackInfoView::layoutPage()
{
    const int fieldWidth = qMax(0, width() - 30);
    m_callBackNameTextField->setGeometry(15, 30, fieldWidth, 40);
    m_callBackPhoneTextField->setGeometry(15, 98, fieldWidth, 40);
    // The control is at most 200 points wide; on a page narrower than 230 it takes the field width
    // instead.
    m_sexSelected->setGeometry(15, 166, qMin(200, fieldWidth), 40);
}

void FeedBackInfoView::setSex(const QString &sex)
{
    if (sex == Male)
        m_sexSelected->setSelectedSegmentIndex(0);
    else if (sex == Female)
        m_sexSelected->setSelectedSegmentIndex(1);
}

void FeedBackInfoView::SexSelect()
{
    // Any index other than 0, including -1 for no selection, maps to the female string, so a
    // control with nothing selected ends on segment 1.
    setSex(m_sexSelected->selectedSegmentIndex() == 0 ? Male : Female);
}

QVariantMap FeedBackInfoView::getFeedBackInfo() const
{
    return {
        {QStringLiteral("callbackSex"), m_sexSelected->selectedSegmentIndex() == 0 ? Male : Female},
        {QStringLiteral("callbackName"), m_callBackNameTextField->text()},
        {QStringLiteral("callbackPhone"), m_callBackPhoneTextField->text()},
    };
}
