/*
 * Builds the fault feedback form inside a vertical scroll area: five captions, a terminal-number
 * text field, three drop-down select fields told apart by tag, and a remark text view. The select
 * fields report taps to this page as their delegate, and the page forwards each tap by tag to the
 * owner set through setDelegate. getFaultFeedBackInfo reads the fields into a map. layoutPage
 * sizes the content and fields to the width the scroll area leaves.
 */
#include "FaultFeedBackView.h"

#include "DIYTextField.h"
#include "Image.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>

namespace {

// Gives the field the down-arrow image and the tag that selectedDIYSelectField later switches on.
DIYSelectField *selectField(QWidget *parent, const char *name, int tag, DIYSelectFieldDelegate *delegate)
{
    auto *field = new DIYSelectField(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setTag(tag);
    field->setImage(Image::named(QStringLiteral("down_dark0.png")));
    field->setDelegate(delegate);
    return field;
}

} // namespace

FaultFeedBackView *FaultFeedBackView::faultFeedBackView(QWidget *parent)
{
    return new FaultFeedBackView(parent);
}

FaultFeedBackView::FaultFeedBackView(QWidget *parent)
    : TaskPage(parent), m_backScrollView(TaskPages::verticalScrollArea(this, "backScrollView")), m_content(new QWidget)
{
    setObjectName(QStringLiteral("FaultFeedBackView"));
    m_backScrollView->setWidget(m_content);
    // This first geometry is the page's rect at construction time; layoutPage sets it again on
    // every layout.
    m_backScrollView->setGeometry(rect());

    const char16_t *captions[] = {u"当前维护终端编号", u"是否上门处理", u"故障说明", u"故障类型", u"备注"};
    // captions and m_labels both hold five entries; object names run label1 to label5, matching
    // the 1-based label(n) accessor.
    for (int i = 0; i < 5; ++i) {
        m_labels[i] = TaskPages::caption(QString::fromUtf16(captions[i]), m_content);
        m_labels[i]->setObjectName(QStringLiteral("label%1").arg(i + 1));
    }
    // Captions 1, 3, 4 and 5 keep a fixed width of 160; caption 2 is placed in layoutPage.
    TaskPages::placeLine(m_labels[0], QRectF(15, 10, 160, 15));
    TaskPages::placeLine(m_labels[2], QRectF(15, 146, 160, 15));
    TaskPages::placeLine(m_labels[3], QRectF(15, 214, 160, 15));
    TaskPages::placeLine(m_labels[4], QRectF(15, 282, 160, 15));

    m_terminalNoTextField = new DIYTextField(m_content);
    m_terminalNoTextField->setObjectName(QStringLiteral("terminalNoTextField"));
    m_isToDoorSelectField = selectField(m_content, "isToDoorSelectField", IsToDoorTag, this);
    m_faultExplainSelectField = selectField(m_content, "faultExplainSelectField", FaultExplainTag, this);
    m_faultTypeSelectField = selectField(m_content, "faultTypeSelectField", FaultTypeTag, this);
    m_remarkTextView = TaskPages::textView(m_content);
    m_remarkTextView->setObjectName(QStringLiteral("remarkTextView"));
    layoutPage();
}

void FaultFeedBackView::layoutPage()
{
    m_backScrollView->setGeometry(0, 0, width(), height());
    // The fields take the content width less 15 on each side, never below zero: a content width of
    // 400 gives fields 370 wide.
    const int contentWidth = TaskPages::contentWidth(m_backScrollView, width(), height(), ContentHeight);
    const int fieldWidth = qMax(0, contentWidth - 30);
    m_content->resize(contentWidth, ContentHeight);
    // The one caption as wide as the fields follows their width, so it never reaches past the page.
    TaskPages::placeLine(m_labels[1], QRectF(15, 78, fieldWidth, 15));
    m_terminalNoTextField->setGeometry(15, 30, fieldWidth, 40);
    m_isToDoorSelectField->setFrame(QRect(15, 98, fieldWidth, 40));
    m_faultExplainSelectField->setFrame(QRect(15, 166, fieldWidth, 40));
    m_faultTypeSelectField->setFrame(QRect(15, 234, fieldWidth, 40));
    m_remarkTextView->setGeometry(15, 302, fieldWidth, 150);
}

QVariantMap FaultFeedBackView::getFaultFeedBackInfo() const
{
    QVariantMap info {
        {QStringLiteral("terminalNo"), m_terminalNoTextField->text()},
        {QStringLiteral("remark"), m_remarkTextView->toPlainText()},
    };
    // Each select field's title is added under its key only when it is not null, so an untitled
    // field leaves its key out. An empty but non-null title is still added.
    const struct
    {
        const char *key;
        DIYSelectField *field;
    } titled[] = {{"isHandle", m_isToDoorSelectField},
                  {"faultType", m_faultTypeSelectField},
                  {"faultReason", m_faultExplainSelectField}};
    for (const auto &entry : titled)
        if (!entry.field->title().isNull())
            info.insert(QLatin1String(entry.key), entry.field->title());
    return info;
}

void FaultFeedBackView::selectedDIYSelectField(DIYSelectField *field)
{
    // When the weak delegate returns null, the tap is dropped.
    FaultFeedBackDelegate *owner = m_delegate.get();
    if (!owner)
        return;
    // Tags are the ones given in the constructor, so each field reaches exactly one owner method.
    switch (field->tag()) {
    case IsToDoorTag:
        owner->ClickIsToDoorSelectField();
        break;
    case FaultExplainTag:
        owner->ClickFaultExplainSelectField();
        break;
    case FaultTypeTag:
        owner->ClickFaultTypeSelectField();
        break;
    default:
        break;
    }
}
