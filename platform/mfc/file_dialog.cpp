// SPDX-License-Identifier: Apache-2.0
#include "platform/mfc/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "platform/mfc/file_dialog_internal.h"
#include "platform/user/gui_application_internal.h"

namespace {

// Runs the open-file dialog and translates the framework's filter string into Qt name filters.
// DoModal first records the initial name and the translated filters in the shared seam state, then
// takes a queued answer if there is one. Only without an answer does it need a GUI application and
// show a QFileDialog. CaseFreeMask supplies the masks for ToQtNameFilters by giving each cased
// letter a two-letter set.
QString CaseFreeMask(const QString& mask) {
    if (mask == QLatin1String("*.*")) {
        return QStringLiteral("*");
    }
    QString result;
    for (const QChar c : mask) {
        // Digits, wildcards and letters without a case pair stay as they are: "*.mp3" becomes
        // "*.[mM][pP]3".
        if (c.isLetter() && c.toUpper() != c.toLower()) {
            result += QLatin1Char('[') + c.toLower() + c.toUpper() + QLatin1Char(']');
        } else {
            result += c;
        }
    }
    return result;
}

}  // namespace

namespace platform::mfc {

QStringList ToQtNameFilters(const char* filter) {
    QStringList result;
    const QStringList parts =
        QString::fromLocal8Bit(filter != nullptr ? filter : "").split(QLatin1Char('|'));
    // "Desc|*.a||" splits into "Desc", "*.a", "" and ""; the empty pair ends the list, and a last
    // part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty() && parts[i + 1].isEmpty()) {
            break;
        }
        QStringList masks;
        for (const QString& mask : parts[i + 1].split(QLatin1Char(';'))) {
            const QString trimmed = mask.trimmed();
            if (!trimmed.isEmpty()) {
                masks << CaseFreeMask(trimmed);
            }
        }
        if (masks.isEmpty()) {
            masks << QStringLiteral("*");
        }
        result << parts[i] + QStringLiteral(" (") + masks.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    if (result.isEmpty()) {
        // DoModal calls front() on the result, so it must hold at least one filter.
        result << QStringLiteral("(*)");
    }
    return result;
}

}  // namespace platform::mfc

CFileDialog::CFileDialog(BOOL, LPCSTR, LPCSTR fileName, DWORD, LPCSTR fileFilter, CWnd*)
    : initialName(fileName), filter(fileFilter) {}

INT_PTR CFileDialog::DoModal() {
    const QStringList filters = platform::mfc::ToQtNameFilters(filter);
    platform::mfc::FileDialogSeamState& seam = platform::mfc::FileDialogSeam();
    seam.lastName = static_cast<LPCSTR>(initialName);
    seam.lastFilters = filters.join(QStringLiteral(";;")).toStdString();
    auto& answers = seam.answers;
    if (!answers.empty()) {
        // Copied, because pop_front destroys the queued element.
        const std::optional<std::string> answer = answers.front();
        answers.pop_front();
        if (!answer) {
            return IDCANCEL;
        }
        pathName = answer->c_str();
        return IDOK;
    }
    if (platform::GuiApplication() == nullptr) {
        return IDCANCEL;
    }

    QFileDialog dialog(nullptr);
    // Qt's own dialog behaves the same on every desktop; the descriptions already name
    // their masks.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.front());
    const QString initial = QString::fromLocal8Bit(static_cast<LPCSTR>(initialName));
    if (!initial.isEmpty()) {
        const QFileInfo info(initial);
        // absolutePath resolves a relative name against the current folder; the dialog takes
        // folder and file name separately.
        dialog.setDirectory(info.absolutePath());
        dialog.selectFile(info.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return IDCANCEL;
    }
    pathName = QDir::toNativeSeparators(dialog.selectedFiles().front()).toLocal8Bit().constData();
    return IDOK;
}
