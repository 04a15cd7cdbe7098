#pragma once

// Whoever shows the pictures: told which image slot has new pixels.
class PictureViews {
public:
    virtual void showPicture(int slot) = 0;

protected:
    ~PictureViews() = default;
};
