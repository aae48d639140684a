// Requests of the view stack that arrived while it was busy: each holds its arguments and, when its turn
// comes, calls the matching operation of the manager.
#pragma once

#include "ui/UIView.h"

#include <functional>
#include <string>

class UIManager;

class ViewCommand {
public:
    virtual ~ViewCommand() = default;
    virtual void Run(UIManager& manager) = 0;
};

class PushViewCommand : public ViewCommand {
public:
    PushViewCommand(std::string path, UILayer layer, std::function<void(UIView*)> callback)
        : path(std::move(path)), layer(layer), callback(std::move(callback)) {}
    void Run(UIManager& manager) override;

    std::string path;
    UILayer layer;
    std::function<void(UIView*)> callback;
};

class PopViewCommand : public ViewCommand {
public:
    PopViewCommand(UILayer layer, std::function<void()> callback)
        : layer(layer), callback(std::move(callback)) {}
    void Run(UIManager& manager) override;

    UILayer layer;
    std::function<void()> callback;
};

class GetTopViewCommand : public ViewCommand {
public:
    GetTopViewCommand(UILayer layer, std::function<void(UIView*)> callback)
        : layer(layer), callback(std::move(callback)) {}
    void Run(UIManager& manager) override;

    UILayer layer;
    std::function<void(UIView*)> callback;
};
