/*
 * Owns the SDL window, its OpenGL context and the Dear ImGui setup, and shows a World through
 * them. draw renders the scene, lays the widgets over it using the view the scene returned, and
 * updates the audio. The image stays in the back buffer until swap, so readPixels belongs between
 * the two. width_ and height_ are refreshed by draw and used by the other methods.
 */
#include "app/window/game_window.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <filesystem>

#include "platform/engine/core/world.h"

namespace ft::window {

GameWindow::GameWindow(int width, int height, const std::string& fontFile, bool vsync)
    : width_(width), height_(height) {
  if (!std::filesystem::exists(fontFile))
    throw WindowError("font file " + fontFile + " not found (package fonts-dejavu-core)");
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
    throw WindowError(std::string("cannot open a window: ") + SDL_GetError());
  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  window_ = SDL_CreateWindow("fireteam", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                             height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
  if (!window_) {
    // The error text is copied first because the cleanup calls can change it. A throwing
    // constructor never reaches the destructor, so what was opened is undone by hand here.
    std::string why = SDL_GetError();
    SDL_Quit();
    throw WindowError("cannot open a window: " + why);
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(window_);
    SDL_Quit();
    throw WindowError("no OpenGL 3.3 core context: " + why);
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Without a file name ImGui neither loads nor writes its imgui.ini layout file.
  io.IniFilename = nullptr;
  ImFont* font = io.Fonts->AddFontFromFileTTF(fontFile.c_str(), 40.0f);
  if (!font) throw WindowError("cannot read the font " + fontFile);
  ImGui_ImplSDL2_InitForOpenGL(window_, context_);
  ImGui_ImplOpenGL3_Init("#version 330 core");
  // Tells the destructor that the context and both backends exist and need shutting down.
  imgui_ = true;

  scene_ = std::make_unique<SceneRenderer>();
  painter_ = std::make_unique<WidgetPainter>(font);
  audio_ = std::make_unique<ToneAudio>();
}

GameWindow::~GameWindow() {
  // Teardown runs against the order of construction: the scene renderer and the ImGui backend go
  // while the OpenGL context still exists, then the context, the window and SDL itself.
  audio_.reset();
  scene_.reset();
  if (imgui_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

std::string GameWindow::renderer() const {
  // glGetString gives null on an error, such as no current context; "?" then stands in.
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(r ? r : "?") + ", OpenGL " + (v ? v : "?");
}

// Empties the whole queue even after a close request, so later events still reach input_. The
// screen size passed along is the one from the last draw, or the constructor's before the first.
bool GameWindow::pollEvents(World& world, bool playerInput) {
  bool open = true;
  SDL_Event e;
  glm::vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT ||
        (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE))
      open = false;
    if (playerInput) input_.handle(e, world, screen);
  }
  if (playerInput) input_.updateCapture(world, window_);
  return open;
}

void GameWindow::draw(World& world, bool consumeAudio) {
  // Read anew each frame, so the scene and the widgets are laid out for the same, current size.
  SDL_GetWindowSize(window_, &width_, &height_);
  glm::vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
  view_ = scene_->draw(world, width_, height_);
  // Both backends must start their frame before ImGui::NewFrame, which uses the display size and
  // input they supply.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  painter_->draw(world, screen, view_);
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  audio_->update(world, consumeAudio);
}

// OpenGL returns the bottom row first, while Pixels is stored top row first, so the rows are
// copied in reverse: at height 4, row 0 comes from source row 3.
Pixels GameWindow::readPixels() const {
  Pixels p;
  p.width = width_;
  p.height = height_;
  p.rgb.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  std::vector<uint8_t> upside(p.rgb.size());
  glFinish();
  glReadBuffer(GL_BACK);
  // Packs rows without padding. With the default alignment of 4, a row 3 pixels wide would take 12
  // bytes instead of 9 and overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, upside.data());
  const size_t row = static_cast<size_t>(width_) * 3;
  for (int y = 0; y < height_; ++y)
    std::copy_n(&upside[static_cast<size_t>(height_ - 1 - y) * row], row,
                &p.rgb[static_cast<size_t>(y) * row]);
  return p;
}

// Afterwards the back buffer's contents are undefined, so pixels have to be read before this.
void GameWindow::swap() { SDL_GL_SwapWindow(window_); }

bool savePng(const std::string& path, const Pixels& pixels) {
  // The last argument is the row stride in bytes, matching the unpadded RGB rows of readPixels; a
  // result of 0 means the file was not written.
  return stbi_write_png(path.c_str(), pixels.width, pixels.height, 3, pixels.rgb.data(),
                        pixels.width * 3) != 0;
}

}  // namespace ft::window
