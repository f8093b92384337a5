#pragma once

#include <string>

// While it lives, the open settings store's file refuses every write of one key, as a full disk
// or a failing card refuses a write halfway through a screen's saving: a trigger added through a
// connection of its own, as another program would. A screen that saves keys which belong
// together must then keep none of them. Removed again when it goes.
class RefusedKey
{
public:
    explicit RefusedKey(const std::string& key);
    ~RefusedKey();

    RefusedKey(const RefusedKey&) = delete;
    RefusedKey& operator=(const RefusedKey&) = delete;

private:
    void onTheFile(const std::string& sql) const;

    std::string m_key;
};
