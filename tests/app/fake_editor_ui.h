#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "editor_ui.h"

// Builds the entry showPicture records, so expected lists can share its format: shown(3) gives
// "show 3".
inline std::string shown(int slot) { return "show " + std::to_string(slot); }

// Records what the editor shows and asks, and answers from prepared replies.
class FakeEditorUi : public EditorUi {
public:
    struct Dialog {
        std::string title;
        std::string initialName;
        std::string filterList;
        int filterIndex;
    };
    struct Box {
        std::string title;
        std::string text;
        bool warning = false;  // a message shown as a warning
    };

    // Display changes in order: "text N" and "show <image slot>".
    std::vector<std::string> display;
    std::vector<Box> questions;
    std::vector<Box> messages;
    std::vector<Dialog> dialogs;

    std::deque<bool> answers;          // one per expected question
    std::function<void()> whileAsked;  // what happens elsewhere while a question is on screen
    SaveChoice saveReply;
    std::string openReply;
    std::string qtVersionReply = "6.99.1";  // no Qt has it: the editor must take it from its window

    void showPicture(int slot) override { display.push_back(shown(slot)); }
    void setPaletteNumberText(const std::string& text) override { display.push_back("text " + text); }
    bool askYesNo(const std::string& title, const std::string& text) override {
        questions.push_back({title, text});
        if (whileAsked) whileAsked();
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question: " << title << " / " << text;
            return false;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void showMessage(const std::string& title, const std::string& text) override { messages.push_back({title, text}); }
    void showWarning(const std::string& title, const std::string& text) override {
        messages.push_back({title, text, true});
    }
    SaveChoice saveDialog(const std::string& title, const std::string& initialName, const std::string& filterList,
                          int filterIndex) override {
        dialogs.push_back({title, initialName, filterList, filterIndex});
        return saveReply;
    }
    std::string openDialog(const std::string& title, const std::string& initialName, const std::string& filterList,
                           int filterIndex) override {
        dialogs.push_back({title, initialName, filterList, filterIndex});
        return openReply;
    }
    std::string qtVersion() const override { return qtVersionReply; }
};
