/*
 * Answers both profile file dialogs at once with names set beforehand and counts the calls, so no
 * user is needed.
 */
#pragma once
// File dialogs that answer with prepared names.

#include "ProfileFileDialogs.h"

struct FakeDialogs final : ProfileFileDialogs {
    QString openAnswer;
    QString saveAnswer;
    int opened = 0;
    int saved = 0;
    QString openProfileFile(QWidget *) override
    {
        ++opened;
        return openAnswer;
    }
    QString saveProfileFile(QWidget *) override
    {
        ++saved;
        return saveAnswer;
    }
};
