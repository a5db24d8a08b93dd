// The same frame drawn by Mesa's llvmpipe through its off-screen library, for comparison with
// our own renderer in one benchmark run: the mesh of a Scene, Gouraud-lit by one directional
// light with a depth test, back faces culled or not, at the same view size and scale (an
// orthographic view, like ours). Each frame clears colour and depth, draws every face from
// buffers on the server side and waits until it is done. Built only when the off-screen
// library is installed (QUORLANE_HAVE_OSMESA); llvmpipe's thread count is set to the workers'
// before the context is made.
#pragma once

#if QUORLANE_HAVE_OSMESA

// The buffer object calls are declared only with the prototypes asked for.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/osmesa.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/mesh.h"

namespace quorlane {

class LlvmpipeFrame {
  public:
    // zoomScale: pixels per unit of the object, as in the frame context; cull: back faces are
    // left out.
    LlvmpipeFrame(const Mesh& mesh, int width, int height, float zoomScale, int threads, bool cull)
        : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {
        setenv("GALLIUM_DRIVER", "llvmpipe", 1);
        setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
        context_ = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
        if (context_ == nullptr ||
            !OSMesaMakeCurrent(context_, pixels_.data(), GL_UNSIGNED_BYTE, width, height)) {
            return;
        }
        ready_ = true;
        renderer_ = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        setUpView(zoomScale, cull);
        upload(mesh);
    }
    ~LlvmpipeFrame() {
        if (context_ != nullptr) OSMesaDestroyContext(context_);
    }
    LlvmpipeFrame(const LlvmpipeFrame&) = delete;
    LlvmpipeFrame& operator=(const LlvmpipeFrame&) = delete;

    bool ready() const { return ready_; }
    const std::string& renderer() const { return renderer_; }

    void draw() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
        glFinish();
    }

    // Pixels that are not the background after a draw: to check that the object is drawn.
    std::size_t coveredPixels() const {
        std::size_t covered = 0;
        for (const std::uint32_t p : pixels_) covered += (p & 0x00FFFFFFu) != 0;
        return covered;
    }

  private:
    void setUpView(float zoomScale, bool cull) {
        glViewport(0, 0, width_, height_);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        const double halfW = width_ / 2.0, halfH = height_ / 2.0, depth = 4.0 * zoomScale;
        glOrtho(-halfW, halfW, -halfH, halfH, -depth, depth);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glScalef(zoomScale, zoomScale, zoomScale);
        glRotatef(20, 1, 0, 0);
        glRotatef(30, 0, 1, 0);

        glClearColor(0, 0, 0, 1);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        if (cull) glEnable(GL_CULL_FACE);
        glShadeModel(GL_SMOOTH);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat direction[4] = {0.3f, 0.5f, 1.0f, 0.0f};
        const GLfloat white[4] = {1, 1, 1, 1};
        const GLfloat ambient[4] = {0.1f, 0.1f, 0.1f, 1};
        glLightfv(GL_LIGHT0, GL_POSITION, direction);
        glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
        glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
        glEnable(GL_NORMALIZE);
    }

    void upload(const Mesh& mesh) {
        GLuint buffers[3];
        glGenBuffers(3, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, mesh.vertexCount * sizeof(Vector3), mesh.positions.data(),
                     GL_STATIC_DRAW);
        glVertexPointer(3, GL_FLOAT, sizeof(Vector3), nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ARRAY_BUFFER, mesh.vertexCount * sizeof(Vector3), mesh.vertexNormals.data(),
                     GL_STATIC_DRAW);
        glNormalPointer(GL_FLOAT, sizeof(Vector3), nullptr);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);

        std::vector<GLuint> indices;
        indices.reserve(static_cast<std::size_t>(mesh.faceCount) * 3);
        for (std::uint32_t f = 0; f < mesh.faceCount; ++f) {
            for (const std::uint32_t v : mesh.faces[f].v) indices.push_back(v);
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[2]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * sizeof(GLuint), indices.data(),
                     GL_STATIC_DRAW);
        indexCount_ = static_cast<GLsizei>(indices.size());
    }

    int width_, height_;
    std::vector<std::uint32_t> pixels_;
    OSMesaContext context_ = nullptr;
    bool ready_ = false;
    std::string renderer_;
    GLsizei indexCount_ = 0;
};

}  // namespace quorlane

#endif
