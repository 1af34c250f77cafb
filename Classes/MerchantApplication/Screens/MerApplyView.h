#pragma once

#include "DIYSelectField.h"
#include "DIYSelectView.h"
#include "CollectFields.h"
#include "MccChoices.h"
#include "MerBaseView.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class DIYTextField;
class ProgressHud;
class QScrollArea;

// The application section reaches the form with the same two operations as the base section: the
// form implements them once for both.
using MerApplyViewDelegate = MerBaseViewDelegate;

// The application section of the merchant-application form: the merchant's name and number as
// free texts, and six choices whose lists come from the back end. Four of them form a cascade
// (category class -> subclass -> merchant type -> fee rate, MccChoices); the equipment type and
// the other fee rate stand alone.
//
// A held value (a refilled application) is kept while its list loads and titles its field when the
// list has it. A user's new choice in the cascade empties the fields below it at once and their
// new lists choose their first entries. A failed or refused list keeps the section and everything
// in it: a touch on its field asks again. A field whose list cannot come yet (a level above
// without a choice, or the list on its way) says so instead of showing an empty list.
//
// The section checks no value and keeps no record: the form reads values() and writes setValues().
class MerApplyView : public QWidget, public DIYSelectFieldDelegate, public DIYSelectViewDelegate
{
    Q_OBJECT

public:
    // The fields' tags; each field's list carries its tag plus 1.
    enum Tag {
        EquipmentTypeTag = 100,
        MmcBigTag = 200,
        MmcSmallTag = 300,
        MerTypeTag = 400,
        MerCessTag = 500,
        MerCessOtherTag = 600,
    };
    static constexpr int ChoiceCount = 6;

    // Made on the form's view (parent), hidden, laid out for its size, its overlay up; its
    // pop-ups go on that view too. Nothing is asked of the back end until the form calls the
    // three first loads.
    static MerApplyView *merApplyView(QWidget *parent);
    explicit MerApplyView(QWidget *parent);
    ~MerApplyView() override;

    // The section's frame in a form view of that size (the same as every section's).
    static QRect frameIn(const QSize &formSize);

    // The first loads, once, when the form first shows the section: the equipment types, the
    // category classes (which go on down the cascade) and the other fee rates.
    void getEquipemtTypeData();
    void getMMCBigData();
    void getCessOtherData();
    // The cascade's own loads, which the section sends as the choices move on.
    void getMMCSmallDataWithPid(const QString &pid);
    void getMerTypeDataWithPid(const QString &pid, const QString &smallName);
    void getCessDataWithMcc(const QString &mcc);

    // What the section shows, under its fields' keys (CollectFields): the texts, and each choice's
    // code (its name for the subclass and the fee rates). A choice with nothing chosen is the
    // empty text, still to be chosen; it is left out (never set) while its list offers nothing,
    // or while a reopened record that never held one waits for its list.
    QVariantMap values() const;
    // Writes the texts, the held values and the titles of the subclass and both fee rates; the
    // other titles follow from the held values when their lists come (or at once, when they are
    // there already).
    void setValues(const QVariantMap &values);

    MerApplyViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MerApplyViewDelegate *delegate) { m_delegate = delegate; }

    DIYTextField *nameField() const;
    DIYTextField *numField() const;
    DIYSelectField *equipmentTypeIdField() const { return m_choiceFields[0]; }
    DIYSelectField *mmcBigField() const { return m_choiceFields[1]; }
    DIYSelectField *mmcSmallField() const { return m_choiceFields[2]; }
    DIYSelectField *merTypeField() const { return m_choiceFields[3]; }
    DIYSelectField *merCessField() const { return m_choiceFields[4]; }
    DIYSelectField *merCessOtherField() const { return m_choiceFields[5]; }
    // The field of a tag (100 to 600); null for any other.
    DIYSelectField *choiceField(int tag) const;

    // The held values: the chosen equipment type's "value", category class's "pid" and merchant
    // type's "Mcc".
    QString equipmentTypeId() const;
    QString mmcBigPid() const;
    QString merTypeMcc() const;

    // The texts of a field's current list (by field tag), in the back end's order.
    QStringList listOf(int tag) const;
    // The pop-up of a field (by field tag), once opened.
    ::DIYSelectView *selectView(int tag) const;

    ProgressHud *waitHud() const { return m_waitHud; }
    QScrollArea *scrollView() const { return m_scrollView; }
    QWidget *contentView() const { return m_contentView; }
    // The controls the user types into, in order (the form becomes their text delegate).
    QList<QWidget *> inputControls() const;

    void selectedDIYSelectField(DIYSelectField *field) override;
    void DIYSelectView(::DIYSelectView *selectView, const IndexPath &indexPath) override;
    void OnlyReturn() override;

Q_SIGNALS:
    // What a field shows changed: typed, chosen, or a list came.
    void valuesChanged();

public Q_SLOTS:
    // Ends editing in the section, so that the keyboard closes.
    void backgroudTap();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFields();
    void layoutFields();
    void bindChoices();
    void openList(int index);
    // The list a choice field's row names; none for a text.
    static std::optional<MccChoices::Choice> choiceOfField(const CollectFields::Field &field);

    MerApplyViewDelegate *m_delegate = nullptr;
    MccChoices *m_choices = nullptr;
    ProgressHud *m_waitHud = nullptr;
    QScrollArea *m_scrollView = nullptr;
    QWidget *m_contentView = nullptr;
    QList<DIYTextField *> m_textFields;
    std::array<DIYSelectField *, ChoiceCount> m_choiceFields {};
    // The lists that offered nothing to choose (an empty answer), or whose value a reopened
    // record never held and whose list has not come yet.
    std::array<bool, ChoiceCount> m_notOffered {};
    std::array<QPointer<::DIYSelectView>, ChoiceCount> m_selectViews;
};
