#pragma once
// The program's start-up up to the main window, as each test of the main window begins.

#include "ui/uMain.h"
#include "vcl/Application.h"

#include <gtest/gtest.h>

class MainFormFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        vcl::Application.Initialize();
        vcl::Application.SetTitle("Purgewell");
        vcl::Application.CreateForm(Form1);
        f = Form1;
    }

    TForm1* f = nullptr;
};
