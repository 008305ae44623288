// SPDX-License-Identifier: Apache-2.0
// The Qt side of a running dialog. Internal to platform/: the window behind a CDialog and
// its controls, built from the dialog's template.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <map>
#include <memory>
#include <vector>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"

class QWidget;

namespace platform::mfc {

// One real window: the dialog itself or one of its controls.
struct WindowSite {
    QWidget* widget = nullptr;
    int id = 0;
    bool tabStop = false;
    CWnd* bound = nullptr;      // the member DDX_Control bound to it
    CDialog* dialog = nullptr;  // set on the dialog's own site only
};

// An editable drop-down combo box that reports its drop-down before the list opens.
class PathComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit PathComboBox(QWidget* parent);
    void showPopup() override;

  signals:
    void aboutToDropDown();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class DialogHost;

class DialogWindow : public QDialog {
    Q_OBJECT
  public:
    DialogWindow(CDialog* owner, DialogHost* host, QWidget* parent);
    // Esc and the close box arrive here: they are the Cancel command.
    void reject() override;
    QWidget* Control(int id) const;

  private:
    CDialog* owner;
    DialogHost* host;
};

class DialogHost {
  public:
    DialogHost(CDialog* owner, const DialogTemplate& dialogTemplate);
    ~DialogHost();

    WindowSite* DialogSite() { return &dialogSite; }
    WindowSite* ControlSite(int id);
    CWnd* Item(int id);
    void FocusFirstTabStop();
    // Runs the modal loop; `EndDialog` before it starts makes it return at once.
    int Run();
    void End(int result);
    // Detaches every CWnd bound to a control of this dialog.
    void Unbind();

  private:
    void Build(const DialogTemplate& dialogTemplate);

    CDialog* owner;
    std::unique_ptr<DialogWindow> window;
    WindowSite dialogSite;
    std::vector<std::unique_ptr<WindowSite>> controls;
    std::map<int, std::unique_ptr<CWnd>> temporaries;
    bool ended = false;
    int result = IDCANCEL;
};

// The active dialog that the test seam reaches: called once its modal loop has started.
void DialogShown(QDialog* dialog);

}  // namespace platform::mfc
