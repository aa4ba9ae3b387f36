#pragma once
// Told each time the settings store has committed a change to its file: a
// host that keeps the file somewhere slower than the disk (a browser's
// storage) copies it there then, so a change is kept as soon as it is saved.
namespace eng {

class CommitListener {
public:
    // A change (a key, a record, a backup) is now in the store's files.
    virtual void committed() = 0;

protected:
    CommitListener() = default;
    CommitListener(const CommitListener&) = default;
    CommitListener& operator=(const CommitListener&) = default;
    ~CommitListener() = default;
};

}  // namespace eng
