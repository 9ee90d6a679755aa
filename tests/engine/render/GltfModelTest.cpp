// glTF 2.0 models written by the test, loaded with their nodes, materials and meshes.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/DataError.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/GltfModel.h"
#include "platform/engine/render/MeshLibrary.h"
#include "platform/engine/render/MeshRenderer.h"

namespace {

// Gives each test a directory of its own, holding the buffer and the image that the model refers
// to by relative name. The process id and test name in the path keep parallel runs apart, and the
// destructor removes it all. The model itself exists only after a call to Write.
class GltfModelTest : public EngineTest {
protected:
    GltfModelTest()
        : dir(std::filesystem::temp_directory_path() /
              ("skydrop-gltf-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::create_directories(dir);
        WriteBuffer();
        // Plain text in place of an image, so a test can check the texture's name but nothing
        // about its pixels.
        std::ofstream(dir / "sail.png") << "not decoded by the loader";
    }
    ~GltfModelTest() override { std::filesystem::remove_all(dir); }

    // A triangle's positions, colours and indices.
    void WriteBuffer() const {
        // The sizes must match the views in Write: 9 floats are 36 bytes, 12 floats are 48 and 4
        // indices are 8, which makes 92, with the parts starting at 0, 36 and 84. The fourth index
        // is padding that no accessor reads.
        const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const float colors[] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1};
        const std::uint16_t indices[] = {0, 1, 2, 0};
        std::ofstream out(dir / "boat.bin", std::ios::binary);
        out.write(reinterpret_cast<const char*>(positions), sizeof positions);
        out.write(reinterpret_cast<const char*>(colors), sizeof colors);
        out.write(reinterpret_cast<const char*>(indices), sizeof indices);
    }

    // Writes the model over any earlier one and returns its path. The index view's length goes
    // into the JSON as text: 6 bytes hold the three 16-bit indices the accessor asks for, while a
    // smaller number makes the file invalid.
    std::filesystem::path Write(const std::string& indexLength = "6") const {
        const std::filesystem::path file = dir / "boat.gltf";
        // The temporary stream closes at the end of this statement, so the file is complete on
        // disk before the path is returned.
        std::ofstream(file) << R"({
  "asset": {"version": "2.0"},
  "buffers": [{"uri": "boat.bin", "byteLength": 92}],
  "bufferViews": [
    {"buffer": 0, "byteOffset": 0, "byteLength": 36},
    {"buffer": 0, "byteOffset": 36, "byteLength": 48},
    {"buffer": 0, "byteOffset": 84, "byteLength": )" +
                                   indexLength + R"(}
  ],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5126, "count": 3, "type": "VEC4"},
    {"bufferView": 2, "componentType": 5123, "count": 3, "type": "SCALAR"}
  ],
  "images": [{"uri": "sail.png"}],
  "textures": [{"source": 0}],
  "materials": [
    {"name": "Red", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 0, 1]}},
    {"name": "Sail", "pbrMetallicRoughness": {"baseColorFactor": [0, 0, 1, 0.5], "baseColorTexture": {"index": 0}}}
  ],
  "meshes": [
    {"name": "Hull", "primitives": [{"attributes": {"POSITION": 0, "COLOR_0": 1}, "indices": 2, "material": 0}]},
    {"name": "Flag", "primitives": [
      {"attributes": {"POSITION": 0}, "indices": 2, "material": 0},
      {"attributes": {"POSITION": 0}, "material": 1}
    ]}
  ],
  "nodes": [
    {"name": "Boat", "mesh": 0, "translation": [1, 2, 3], "children": [1]},
    {"name": "Mast", "mesh": 1, "translation": [0, 1, 0], "rotation": [0, 0.70710678, 0, 0.70710678]}
  ],
  "scenes": [{"nodes": [0]}],
  "scene": 0
})";
        return file;
    }

    std::filesystem::path dir;
};

TEST_F(GltfModelTest, AWrittenModelLoadsWithItsNodesAndMaterials) {
    const sky::GltfModel model = sky::GltfModel::Load(Write(), "boat");
    ASSERT_EQ(model.nodes().size(), 2u);
    const sky::GltfModel::Node* boat = model.FindNode("Boat");
    const sky::GltfModel::Node* mast = model.FindNode("Mast");
    ASSERT_NE(boat, nullptr);
    ASSERT_NE(mast, nullptr);
    EXPECT_EQ(model.roots(), std::vector<int>{0});
    EXPECT_EQ(mast->parent, 0);
    EXPECT_EQ(boat->children, std::vector<int>{1});
    // glTF's +X is the engine's -X.
    EXPECT_EQ(boat->translation, sky::Vector3(-1, 2, 3));
    // Mirroring X reverses a turn about Y, so the file's 90 degrees (y = 0.707) arrives with y
    // negated and w unchanged.
    EXPECT_NEAR(mast->rotation.y, -0.70710678f, 1e-6f);
    EXPECT_NEAR(mast->rotation.w, 0.70710678f, 1e-6f);

    ASSERT_EQ(model.materials().size(), 2u);
    EXPECT_EQ(model.materials()[0]->name(), "Red");
    EXPECT_EQ(model.materials()[0]->color().r, 1.0f);
    EXPECT_EQ(model.materials()[1]->color().a, 0.5f);
    ASSERT_NE(model.materials()[1]->mainTexture(), nullptr);
    // The file gives the texture no name, so it takes the image's file name without the extension.
    EXPECT_EQ(model.materials()[1]->mainTexture()->name(), "sail");

    ASSERT_EQ(model.meshes().size(), 2u);
    const sky::Mesh& hull = *model.meshes()[0].front().mesh;
    // The name passed to Load is put in front of the mesh's own, which keeps meshes of different
    // models apart in the library.
    EXPECT_EQ(hull.name(), "boat/Hull");
    ASSERT_EQ(hull.vertices().size(), 3u);
    // Vertices are mirrored like the nodes: the file has (1, 0, 0) here.
    EXPECT_EQ(hull.vertices()[1], sky::Vector3(-1, 0, 0));
    EXPECT_EQ(hull.ColorAt(1).g, 1.0f);
    // Normals were made where the file has none, facing the triangle's front.
    EXPECT_NEAR(std::abs(hull.NormalAt(0).z), 1.0f, 1e-5f);
    ASSERT_EQ(model.meshes()[1].size(), 2u);
    EXPECT_EQ(model.meshes()[1][1].material, 1);
    // This primitive has no indices in the file, so the loader has to supply one for each of its
    // three vertices.
    EXPECT_EQ(model.meshes()[1][1].mesh->indices().size(), 3u);
}

TEST_F(GltfModelTest, AnInstantiatedModelIsAnObjectTreeOfMeshRenderers) {
    const sky::GltfModel model = sky::GltfModel::Load(Write(), "boat");
    // The returned root is an extra object named after the model, and the scene's own root nodes
    // hang below it.
    sky::GameObject& root = model.Instantiate();
    EXPECT_EQ(root.name(), "boat");
    sky::Transform* boat = root.transform().Find("Boat");
    ASSERT_NE(boat, nullptr);
    EXPECT_EQ(boat->gameObject().GetComponent<sky::MeshRenderer>()->meshName(), "boat/Hull");
    EXPECT_EQ(boat->gameObject().GetComponent<sky::MeshRenderer>()->sharedMaterial()->name(), "Red");
    sky::Transform* mast = boat->Find("Mast");
    ASSERT_NE(mast, nullptr);
    // Flag has two primitives with different materials and becomes two child objects, while Hull
    // with its single one has the renderer on the node itself.
    EXPECT_EQ(mast->childCount(), 2);
    // World position: Boat at (-1, 2, 3) plus Mast's local (0, 1, 0) gives x = -1 and y = 3.
    EXPECT_NEAR(mast->position().x, -1.0f, 1e-5f);
    EXPECT_NEAR(mast->position().y, 3.0f, 1e-5f);
    // The parts of a mesh with several primitives are told apart by a number after the name. Hull,
    // having one, gets none.
    EXPECT_TRUE(sky::MeshLibrary::Current().Contains("boat/Flag/0"));
    EXPECT_TRUE(sky::MeshLibrary::Current().Contains("boat/Flag/1"));
}

TEST_F(GltfModelTest, BrokenModelsAreRefusedNamingTheFile) {
    // Indices that reach past their view.
    const std::filesystem::path file = Write("4");
    try {
        sky::GltfModel::Load(file, "boat");
        // Reached only if Load did not throw. The try block is used in place of EXPECT_THROW
        // because the exception's file and message are checked too.
        ADD_FAILURE() << "a short index view was accepted";
    } catch (const sky::DataError& e) {
        EXPECT_EQ(e.file(), file.string());
        EXPECT_NE(std::string(e.what()).find("past the end"), std::string::npos) << e.what();
    }
    std::ofstream(dir / "junk.gltf") << "{ not json";
    // Text that cannot be parsed and a file that does not exist must both surface as DataError, so
    // a caller has one type to catch.
    EXPECT_THROW(sky::GltfModel::Load(dir / "junk.gltf", "junk"), sky::DataError);
    EXPECT_THROW(sky::GltfModel::Load(dir / "missing.glb", "missing"), sky::DataError);
}

}  // namespace
