#pragma once

#include "analysis/AnalysisState.h"
#include "model/DrawingFile.h"
#include "model/GraphModel.h"
#include "render/Scene.h"
#include "workspace/Prompts.h"
#include "workspace/Shell.h"
#include "workspace/ToolState.h"

// All the state of one main window, and the seams it talks through. Built fresh by the main
// window and by every test.
struct Workspace {
    Workspace(Canvas& canvas_, Prompts& prompts_, Shell& shell_, QString programFolder_)
        : canvas(canvas_), prompts(prompts_), shell(shell_),
          programFolder(std::move(programFolder_))
    {
    }

    GraphModel model;
    DrawingRange range;
    DocumentState document;
    ViewState view;
    SceneState scene;
    ToolState tool;
    AnalysisState analysis;

    Canvas& canvas;
    Prompts& prompts;
    Shell& shell;
    QString programFolder;

    Scene sceneRefs() { return Scene{canvas, view, model, scene}; }
};
