#pragma once

#include <QDialog>
#include <array>
#include <memory>

class QComboBox;

namespace Ui {
class TfrmOption;
}

// The Options dialog: the eight encoding options, the tags' code page and the
// custom profiles. It is shown without blocking the main window.
class TfrmOption : public QDialog {
    Q_OBJECT

public:
    explicit TfrmOption(QWidget* Parent);
    ~TfrmOption() override;

    // Shows the dialog, or brings it to the front when it is already open.
    void ShowOptions();
    // Selects the dialog's profile entry of that name, or none, without applying it.
    void SelectCustomProfile(const QString& Name);

    const std::unique_ptr<Ui::TfrmOption> ui;

protected:
    void showEvent(QShowEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;

private:
    void FormShow();
    void cbbCustomProfileChange();
    void cbbCustomProfileTextEdited(const QString& Text);
    void btnAddClick();
    void btnDelClick();
    void btnSaveClick();
    void btnApplyClick();
    void btnCancelClick();
    void SelectLastProfile();
    // The eight option combos, the profile list and the tags' code page, in
    // snapshot order.
    std::array<QComboBox*, 10> SavedCombos() const;

    // The selected entries of those combos, taken when the dialog is shown and
    // restored by Cancel.
    std::array<int, 10> SavedOptionIndexes{};
};
