#pragma once
// A path followed name by name as the system follows it, links included, for a caller that must
// know who could change where the path leads before it trusts it: each folder a name is looked up
// in and each link met is shown to the caller, who stops the walk there with a fault.
#include <QString>
#include <sys/stat.h>

class TPathWalk {
public:
    virtual ~TPathWalk() = default;

    // Follows `path` from `current` (from the root when the path is absolute) and leaves in
    // `current` the real place it leads to. The first fault found stops it and is returned; empty
    // when there is none.
    QString Follow(const QString& path, QString& current);

protected:
    // Why no name may be looked up in `folder`; empty when one may.
    virtual QString FolderFault(const QString& folder) = 0;
    // Why the link `link`, found as `entry` in `folder`, must not be followed; empty when it may.
    virtual QString LinkFault(const QString& folder, const QString& link, const struct stat& entry) = 0;
    // What is said when the name `name` cannot be looked up or its links lead too far, from the
    // system's error.
    virtual QString Unusable(const QString& name, int error) = 0;

private:
    int links_ = 0;
};

// The folder above `folder`, a path without "." or ".." steps; the root above the root.
QString ParentFolder(const QString& folder);
// The path of `name` in `folder`.
QString JoinedName(const QString& folder, const QString& name);
