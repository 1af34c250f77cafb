/*
 * Stands between the perform screen's pages and their pop-up lists. A field tap arrives as a Click
 * call, and open makes a DIYSelectView over m_view on first use and reuses it after that. The
 * list's choice comes back through DIYSelectView, which dispatches on the list's tag: fixed tags
 * pick the state, visit and fault fields, and any other tag is an operation row, passed back to
 * the construction page. Fields and lists are held by QPointer, so one that has been deleted reads
 * as null and is skipped or made again.
 */
#include "TaskChoiceLists.h"

#include "DIYSelectField.h"
#include "Image.h"

TaskChoiceLists::TaskChoiceLists(QWidget *view, const QStringList &operateArr)
    : QObject(view), m_view(view), m_operateArr(operateArr)
{
    setObjectName(QStringLiteral("TaskChoiceLists"));
}

QStringList TaskChoiceLists::stateArr()
{
    QStringList labels;
    // Takes only the labels of constructionStates, in their order, so a chosen row indexes this
    // same list.
    for (const auto &state : TaskFeedBackView::constructionStates())
        labels << state.first;
    return labels;
}

QStringList TaskChoiceLists::isToDoorArr()
{
    return {QStringLiteral("是"), QStringLiteral("否")};
}

void TaskChoiceLists::setTaskFeedBackView(TaskFeedBackView *page)
{
    m_taskPage = page;
    // From here on the page's field taps reach ClickStateSelectField and ClickCellSelectField on
    // this object.
    page->setDelegate(this);
    m_stateSelectField = page->performStateSelectField();
    // value(0) leaves the title empty if there are no states.
    m_stateSelectField->setTitle(stateArr().value(0));
}

void TaskChoiceLists::setFaultFeedBackView(FaultFeedBackView *page)
{
    page->setDelegate(this);
    m_isToDoorSelectField = page->isToDoorSelectField();
    m_faultExplainSelectField = page->faultExplainSelectField();
    m_faultTypeSelectField = page->faultTypeSelectField();
    m_isToDoorSelectField->setTitle(isToDoorArr().value(0));
}

void TaskChoiceLists::setFaultNames(const QStringList &faultExplainNames, const QStringList &faultTypeNames)
{
    m_faultExplainNameArr = faultExplainNames;
    m_faultTypeNameArr = faultTypeNames;
    // An empty list leaves its field without a title, so the fault page sends no value for it.
    if (m_faultExplainSelectField)
        m_faultExplainSelectField->setTitle(faultExplainNames.isEmpty() ? QString() : faultExplainNames.first());
    // A list already made shows the new names at once. One not made yet takes them from the member
    // when it is first opened.
    if (m_faultExplainSelectView)
        m_faultExplainSelectView->ReloadWithDate(faultExplainNames);
    if (m_faultTypeSelectField)
        m_faultTypeSelectField->setTitle(faultTypeNames.isEmpty() ? QString() : faultTypeNames.first());
    if (m_faultTypeSelectView)
        m_faultTypeSelectView->ReloadWithDate(faultTypeNames);
}

void TaskChoiceLists::open(QPointer<::DIYSelectView> &slot, const QStringList &items, int tag, const char *name,
                           DIYSelectField *field)
{
    // Once the screen's view has been deleted, nothing opens.
    if (!m_view)
        return;
    // The list is made with the items of that moment. Later opens reuse it and ignore items, so
    // the fault lists depend on setFaultNames reloading them.
    if (!slot) {
        slot = new ::DIYSelectView(items, m_view->size(), m_view);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setTag(tag);
        slot->setDelegate(this);
    }
    // Fitted again on every open, so the list covers the view at its current size.
    slot->setGeometry(m_view->rect());
    slot->show();
    slot->raise();
    setOpen(field, true);
}

void TaskChoiceLists::setOpen(DIYSelectField *field, bool open)
{
    if (field)
        field->setImage(Image::named(open ? QStringLiteral("down_dark1.png") : QStringLiteral("down_dark0.png")));
}

void TaskChoiceLists::ClickStateSelectField()
{
    open(m_stateSelectView, stateArr(), StateListTag, "stateSelectView", m_stateSelectField);
}

void TaskChoiceLists::ClickCellSelectField(DIYSelectField *field)
{
    if (m_operateArr.isEmpty() || !field || !m_view)
        return;
    m_operateSelectField = field;
    // Row field tags become list tags, for example 302 becomes 402, which matches none of the
    // fixed tags that DIYSelectView checks first.
    const int tag = field->tag() + OperateListTagOffset;
    if (m_operateSelectView && m_operateSelectView->tag() != tag) {
        // Another row's list: this row gets one of its own, checked on its own first entry.
        m_operateSelectView->hide();
        m_operateSelectView->deleteLater();
        // Cleared at once so that open below makes a fresh list carrying this row's tag.
        m_operateSelectView = nullptr;
    }
    open(m_operateSelectView, m_operateArr, tag, "operateSelectView", field);
}

void TaskChoiceLists::ClickIsToDoorSelectField()
{
    open(m_isToDoorSelectView, isToDoorArr(), IsToDoorListTag, "IsToDoorSelectView", m_isToDoorSelectField);
}

void TaskChoiceLists::ClickFaultExplainSelectField()
{
    open(m_faultExplainSelectView, m_faultExplainNameArr, FaultExplainListTag, "FaultExplainSelectView",
         m_faultExplainSelectField);
}

void TaskChoiceLists::ClickFaultTypeSelectField()
{
    open(m_faultTypeSelectView, m_faultTypeNameArr, FaultTypeListTag, "FaultTypeSelectView", m_faultTypeSelectField);
}

void TaskChoiceLists::DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath)
{
    const int row = indexPath.row;
    // The field's picture is closed even when the row is out of range. The title changes only for
    // a row inside items.
    auto choose = [row](DIYSelectField *field, const QStringList &items) {
        setOpen(field, false);
        if (field && row >= 0 && row < items.size())
            field->setTitle(items.at(row));
    };
    switch (selectView->tag()) {
    case StateListTag:
        choose(m_stateSelectField, stateArr());
        return;
    case IsToDoorListTag:
        choose(m_isToDoorSelectField, isToDoorArr());
        return;
    case FaultExplainListTag:
        choose(m_faultExplainSelectField, m_faultExplainNameArr);
        return;
    case FaultTypeListTag:
        choose(m_faultTypeSelectField, m_faultTypeNameArr);
        return;
    default:
        break;
    }
    // Any other tag is an operation list. The row passed to the page is the last tapped field's
    // tag minus the page's OperateFieldTagBase, not the list's tag.
    setOpen(m_operateSelectField, false);
    if (m_taskPage && m_operateSelectField && row >= 0 && row < m_operateArr.size())
        m_taskPage->changeOperateWithoperate(m_operateArr.at(row),
                                             m_operateSelectField->tag() - TaskFeedBackView::OperateFieldTagBase);
}

void TaskChoiceLists::OnlyReturn()
{
    // Dismissed without a choice: every field is shown closed, whichever list was open. setOpen
    // skips the null ones.
    for (DIYSelectField *field : {m_stateSelectField.data(), m_operateSelectField.data(), m_isToDoorSelectField.data(),
                                  m_faultExplainSelectField.data(), m_faultTypeSelectField.data()})
        setOpen(field, false);
}
