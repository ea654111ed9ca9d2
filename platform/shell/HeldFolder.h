#pragma once
// A folder of this process's own, held open with the folder it lies in from the moment it is made
// or found, and removed only through what is held: what is in it through its own descriptor, its
// name through its place's. A path is never walked again and a link never followed, so a folder
// that another program renamed away, or swapped for a link meanwhile, takes nothing else with it.
#include <QString>

class THeldFolder {
public:
    THeldFolder() = default;
    ~THeldFolder();
    THeldFolder(THeldFolder&& other) noexcept;
    THeldFolder& operator=(THeldFolder&& other) noexcept;
    THeldFolder(const THeldFolder&) = delete;
    THeldFolder& operator=(const THeldFolder&) = delete;

    // A new folder in the place, named the prefix and six random characters, made by this process
    // alone (a name there already is never taken) and open to its owner only. Invalid when it
    // cannot be made; Fault() says why.
    static THeldFolder Make(const QString& place, const QString& prefix);
    // The folder of that name in the place when it is a real folder (not a link) of this user's;
    // invalid otherwise.
    static THeldFolder Open(const QString& place, const QString& name);

    bool IsValid() const { return folder_ >= 0; }
    QString Path() const { return IsValid() ? path_ : QString(); }
    const QString& Fault() const { return fault_; }
    // The folder's own descriptor, which this object holds until the folder is removed.
    int Descriptor() const { return folder_; }
    // Locks the folder for as long as this object holds it, and marks it as held.
    bool Hold();
    // Held by no process, with the mark its process made once it held it: left by a process that
    // was killed. One without the mark may be one being made.
    bool LeftByAKilledProcess() const;

    // Removes what is in the folder, then the folder's name from its place while that name is
    // still this folder. Links inside are removed, never followed. The descriptors close.
    void Remove();

private:
    void Close();

    int place_ = -1;
    int folder_ = -1;
    QString name_;
    QString path_;
    QString fault_;
};

// Removes the folders of the place named the prefix and six characters that killed processes left.
void RemoveLeftFolders(const QString& place, const QString& prefix);

// Removes everything in the folder open at the descriptor, through it: files and links go,
// folders are emptied the same way and go. Nothing is followed; what cannot be removed stays.
void EmptyFolderAt(int folder);
