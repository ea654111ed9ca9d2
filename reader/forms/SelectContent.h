#pragma once
// The content-selection form: every book, section and page with a check box. What stays ticked
// when the form closes is all the subjects index offers. A selection is kept in a small file
// (".idx"): the magic 0xA1B2C3D4 and then the page code of every ticked page, all 32-bit
// little-endian, with no count (the file's size tells it).
#include "reader/forms/BookTreeView.h"

#include <QByteArray>
#include <cstdint>
#include <vector>

class QAction;
class QFileDialog;
class QMenu;
class QToolButton;
class TWndIdxMateria;

constexpr std::uint32_t kIndexFileMagic = 0xA1B2C3D4;

// The bytes of a selection file holding these page codes.
QByteArray EncodeIndexFile(const std::vector<std::int32_t>& pageCodes);
// The page codes of a selection file; false when it does not start with the magic. Trailing
// bytes that do not make a whole code are ignored.
bool DecodeIndexFile(const QByteArray& bytes, std::vector<std::int32_t>& pageCodes);

class TFormSelectContent : public TFormSelectBasePages {
    Q_OBJECT

public:
    explicit TFormSelectContent(QWidget* owner = nullptr);

    // The index the closing form refills; may be null.
    void SetSubjectsIndex(TWndIdxMateria* index) { SubjectsIndex = index; }

    void FormShow();
    void FormClose();
    void CmdCheckAllClick();
    void CmdUncheckAllClick();
    void CmdCheckSelectionClick();
    void CmdUncheckSelectionClick();
    void BtnOpenClick();
    void BtnSaveClick();
    void BtnOpenBookClick();

    // Writes the fully ticked pages, in tree order, to the file named path with its extension
    // made ".idx"; returns the name written. A file that cannot be written raises the class
    // library's create error.
    QString SaveSelection(const QString& path);
    // Ticks exactly the pages the file names; a file that is not a selection leaves the tree
    // as it was and says so. A file that cannot be opened raises the open error.
    void LoadSelection(const QString& path);

    QToolButton* BtnCheckAll;
    QToolButton* BtnUncheckAll;
    QToolButton* BtnCheckSelect;
    QToolButton* BtnUncheckSelect;
    QToolButton* BtnOpen;
    QToolButton* BtnSave;
    QToolButton* BtnOpenBook;
    QMenu* PopupMenu;
    QFileDialog* OpenDialog;
    QFileDialog* SaveDialog;

protected:
    void showEvent(QShowEvent* event) override;

public:
    void done(int result) override;

private:
    QToolButton* AddButton(const QString& name, const QString& hint, void (TFormSelectContent::*handler)());
    void CheckBooks(Qt::CheckState state);
    void CheckSelection(Qt::CheckState state);
    void AddRows(QTreeWidgetItem* node);

    TWndIdxMateria* SubjectsIndex = nullptr;
    std::int32_t Depth = 0;
    bool closed_ = false;
};
