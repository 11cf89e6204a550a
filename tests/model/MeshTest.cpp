// Meshes and polygons: growth, planes, deletion, boxes and vertex normals.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ErrorBoxCatcher.h"
#include "ReporterCapture.h"
#include "zCMaterial.h"
#include "zCMesh.h"
#include "zCPolygon.h"

namespace {

class MeshTest : public ReporterCapture {
protected:
    // Each call adds three new vertices, so triangles built here never share a vertex even at
    // equal positions; the deletion tests count vertices on that basis.
    zCPolygon* Triangle(const zVEC3& a, const zVEC3& b, const zVEC3& c)
    {
        // Every test gets a freshly constructed mesh, while the captured report lines it checks
        // through host and HasLine come from the ReporterCapture base.
        return mesh.AddPoly(mesh.AddVertex(a), mesh.AddVertex(b), mesh.AddVertex(c));
    }
    zCMesh mesh;
};

// Normals, centres and boxes come out of float arithmetic, so each component is compared within
// 1e-5 rather than exactly.
void ExpectVec(const zVEC3& actual, const zVEC3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

} // namespace

TEST_F(MeshTest, NewMeshesAreNamedByTheirCountAndListed)
{
    // The name is built from the mesh count seen right after the fixture's mesh was constructed,
    // which already includes that mesh.
    EXPECT_EQ(mesh.meshName, zSTRING("#") + zSTRING(zCMesh::GetNumMeshes()));
    EXPECT_EQ(zCMesh::GetFirstMesh(), &mesh);
    const int before = zCMesh::GetNumMeshes();
    {
        // Built in an inner scope so that its destructor runs before the checks below, which show
        // the newest mesh heads the list and leaving the scope restores both the head and the
        // count.
        zCMesh other;
        EXPECT_EQ(zCMesh::GetFirstMesh(), &other);
        EXPECT_EQ(zCMesh::GetNumMeshes(), before + 1);
    }
    EXPECT_EQ(zCMesh::GetFirstMesh(), &mesh);
    EXPECT_EQ(zCMesh::GetNumMeshes(), before);
}

TEST_F(MeshTest, ListsGrowByHalfTheirCount)
{
    std::vector<int> vertCaps;
    std::vector<int> polyCaps;
    // Nineteen additions reach the last capacity exactly. The expected run 1, 2, 3, 4, 6, 9, 13,
    // 19 adds half the old capacity with integer division, but at least one: 1 to 2, 2 to 3, 3 to
    // 4, 4 to 6, 6 to 9, 9 to 13, 13 to 19.
    for (int i = 0; i < 19; ++i) {
        zCVertex* v = mesh.AddVertex(zVEC3(static_cast<float>(i), 0.0f, 0.0f));
        // A capacity is recorded only when it changes, so each list holds one entry per growth
        // step.
        if (vertCaps.empty() || vertCaps.back() != mesh.vertCapacity)
            vertCaps.push_back(mesh.vertCapacity);
        // The same vertex three times still makes one polygon per pass, so the polygon list grows
        // in step with the vertex list.
        mesh.AddPoly(v, v, v);
        if (polyCaps.empty() || polyCaps.back() != mesh.polyCapacity)
            polyCaps.push_back(mesh.polyCapacity);
    }
    const std::vector<int> expected = {1, 2, 3, 4, 6, 9, 13, 19};
    EXPECT_EQ(vertCaps, expected);
    EXPECT_EQ(polyCaps, expected);
}

TEST_F(MeshTest, PlaneOfATriangle)
{
    zCPolygon* poly = Triangle(zVEC3(0, 0, 0), zVEC3(1, 0, 0), zVEC3(0, 1, 0));
    // (p0 - p1) x (p2 - p1) = (-1,0,0) x (-1,1,0) = (0,0,-1)
    ExpectVec(poly->GetNormal(), zVEC3(0, 0, -1));
    // The triangle passes through the origin, so the plane distance is 0; with the normal
    // (0,0,-1), z is the largest component and the dominant axis.
    EXPECT_FLOAT_EQ(poly->GetPlane().distance, 0.0f);
    EXPECT_EQ(poly->dominantAxis, zAXIS_Z);
    // The centre is the mean of the three corners: (0+1+0)/3 = 1/3 in x and in y.
    ExpectVec(poly->GetCenter(), zVEC3(1.0f / 3, 1.0f / 3, 0));
    // (0,-1,0) x (1,-1,-1) = (1,0,1): a tie keeps the earlier axis.
    EXPECT_EQ(Triangle(zVEC3(0, 0, 0), zVEC3(0, 1, 0), zVEC3(1, 0, -1))->dominantAxis, zAXIS_X);
    // A well-formed triangle reports nothing.
    EXPECT_TRUE(host.GetLines().empty());
}

TEST_F(MeshTest, DegeneratePolygonsAreWarnedAndGetTheXPlane)
{
    struct Case {
        const char* what;
        zVEC3 a, b, c;
    };
    const Case cases[] = {
        {"collinear", zVEC3(0, 0, 0), zVEC3(1, 0, 0), zVEC3(2, 0, 0)},
        {"first two coincide", zVEC3(1, 1, 1), zVEC3(1, 1, 1), zVEC3(0, 5, 0)},
        {"folds back on its first edge", zVEC3(0, 0, 0), zVEC3(2, 0, 0), zVEC3(1, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The report lines are cleared per case so the warning count belongs to this polygon
        // alone.
        host.Clear();
        zCPolygon* poly = Triangle(c.a, c.b, c.c);
        // A polygon without a usable normal falls back to the x axis with distance 0, whatever its
        // corners.
        ExpectVec(poly->GetNormal(), zVEC3(1, 0, 0));
        EXPECT_EQ(poly->GetPlane().distance, 0.0f);
        ASSERT_EQ(host.GetWarningCount(), 1);
        EXPECT_TRUE(HasLine("Warning: zPolygon: Degenerate Polygon, center at: "));
    }
    // The collinear one's centre is (1, 0, 0).
    EXPECT_EQ(mesh.polyList[0]->GetCenter(), zVEC3(1, 0, 0));
}

TEST_F(MeshTest, QuadTakesItsPlaneFromTheFirstGoodCorner)
{
    zCVertex* v0 = mesh.AddVertex(zVEC3(0, 0, 0));
    zCVertex* v1 = mesh.AddVertex(zVEC3(1, 0, 0));
    zCVertex* v2 = mesh.AddVertex(zVEC3(2, 0, 0));  // collinear with v0, v1
    zCVertex* v3 = mesh.AddVertex(zVEC3(0, 0, 1));
    zCPolygon* quad = mesh.AddPoly(v0, v1, v2);
    // Adding the collinear triangle has already warned; clearing here lets the last check show the
    // four-corner plane is computed without a warning.
    host.Clear();
    // GrowVerts raises numVert from 3 to 4 but leaves the new slot for the caller to fill, so
    // vertex[3] is set before CalcNormal reads it.
    quad->GrowVerts(1);
    quad->vertex[3] = v3;
    ASSERT_EQ(quad->numVert, 4);
    // The first corner (p0, p1, p2) is collinear, so the normal comes from a later corner using
    // v3; the result 1 marks success.
    EXPECT_EQ(quad->CalcNormal(), 1);
    // (p0 - p1) x (p3 - p1) = (-1,0,0) x (-1,0,1) = (0,1,0)
    ExpectVec(quad->GetNormal(), zVEC3(0, 1, 0));
    EXPECT_EQ(quad->dominantAxis, zAXIS_Y);
    EXPECT_TRUE(host.GetLines().empty());
}

TEST_F(MeshTest, ClassifyPlane)
{
    // The triangle lies in the y = 0 plane, so it starts entirely on the ground plane.
    zCPolygon* poly = Triangle(zVEC3(0, 0, 0), zVEC3(1, 0, 0), zVEC3(0, 0, 1));
    zTPlane3D ground;
    ground.normal = zVEC3(0, 1, 0);
    ground.distance = 0.0f;
    EXPECT_EQ(poly->ClassifyPlane(ground), zPLANE_ONPLANE);
    // Vertex positions are edited directly, without recomputing the polygon's plane; the
    // classification follows the edited positions alone.
    poly->vertex[0]->position.y = 1.0f;  // one in front, two on the plane
    EXPECT_EQ(poly->ClassifyPlane(ground), zPLANE_INFRONT);
    poly->vertex[1]->position.y = -1.0f;
    // One vertex in front at y = 1 and one behind at y = -1 make it spanning.
    EXPECT_EQ(poly->ClassifyPlane(ground), zPLANE_SPANNING);
    // Now only vertices behind or on the plane remain, which gives BEHIND.
    poly->vertex[0]->position.y = 0.0f;
    EXPECT_EQ(poly->ClassifyPlane(ground), zPLANE_BEHIND);
    // A default polygon has no vertices and classifies as on the plane.
    zCPolygon empty;
    EXPECT_EQ(empty.ClassifyPlane(ground), zPLANE_ONPLANE);
}

TEST_F(MeshTest, DeletingAPolygonFreesOnlyItsUnsharedVertices)
{
    zCVertex* a = mesh.AddVertex(zVEC3(0, 0, 0));
    zCVertex* b = mesh.AddVertex(zVEC3(1, 0, 0));
    zCVertex* c = mesh.AddVertex(zVEC3(0, 1, 0));
    zCVertex* d = mesh.AddVertex(zVEC3(1, 1, 0));
    mesh.AddPoly(a, b, c);
    zCPolygon* second = mesh.AddPoly(b, d, c);
    // Vertex a belongs only to the first polygon and goes with it; b and c are still used by the
    // second polygon, which moves to index 0.
    mesh.DeletePoly(0);
    ASSERT_EQ(mesh.numPoly, 1);
    EXPECT_EQ(mesh.polyList[0], second);
    ASSERT_EQ(mesh.numVert, 3);
    for (int i = 0; i < mesh.numVert; ++i)
        EXPECT_NE(mesh.vertList[i], a);
    // An index past numPoly is ignored and changes neither count.
    mesh.DeletePoly(5);  // out of range: nothing
    // With the last polygon gone, b, c and d have no user left, so the vertex list empties.
    mesh.DeletePoly(0);
    EXPECT_EQ(mesh.numPoly, 0);
    EXPECT_EQ(mesh.numVert, 0);
}

TEST_F(MeshTest, APolygonNamingAVertexTwiceFreesItOnce)
{
    zCVertex* a = mesh.AddVertex(zVEC3(0, 0, 0));
    zCVertex* b = mesh.AddVertex(zVEC3(1, 0, 0));
    // Vertex a appears twice in one polygon; deleting it leaves both counts at 0, so a is removed
    // once, not twice.
    mesh.AddPoly(a, a, b);
    mesh.DeletePoly(0);
    EXPECT_EQ(mesh.numVert, 0);
    EXPECT_EQ(mesh.numPoly, 0);
}

TEST_F(MeshTest, DeleteDegeneratePolysKeepsTheGoodOnes)
{
    // Triangle gives each polygon its own three vertices, so nine exist before the clean-up and
    // only the good triangle's three survive it.
    Triangle(zVEC3(0, 0, 0), zVEC3(1, 0, 0), zVEC3(2, 0, 0));
    zCPolygon* good = Triangle(zVEC3(0, 0, 0), zVEC3(1, 0, 0), zVEC3(0, 1, 0));
    // All three corners coincide, a second kind of degenerate polygon that is also removed.
    Triangle(zVEC3(3, 3, 3), zVEC3(3, 3, 3), zVEC3(3, 3, 3));
    mesh.DeleteDegeneratePolys();
    ASSERT_EQ(mesh.numPoly, 1);
    EXPECT_EQ(mesh.polyList[0], good);
    EXPECT_EQ(mesh.numVert, 3);
}

TEST_F(MeshTest, BoundingBoxes)
{
    // An empty mesh gets a small box of plus or minus 0.1 around the origin instead of an inverted
    // or zero box.
    mesh.CalcBBox3D(1);
    ExpectVec(mesh.bbox3D.mins, zVEC3(-0.1f));
    ExpectVec(mesh.bbox3D.maxs, zVEC3(0.1f));
    Triangle(zVEC3(-1, 0, 2), zVEC3(3, 0, 2), zVEC3(0, 5, -4));
    // With argument 1, the box is the per-axis minimum and maximum over the vertices, as the exact
    // comparisons below show.
    mesh.CalcBBox3D(1);
    ExpectVec(mesh.bbox3D.mins, zVEC3(-1, 0, -4));
    ExpectVec(mesh.bbox3D.maxs, zVEC3(3, 5, 2));
    // The oriented box encloses the same points.
    mesh.CalcBBox3D(0);
    EXPECT_LE(mesh.bbox3D.mins.x, -1.0f + 1e-3f);
    EXPECT_GE(mesh.bbox3D.maxs.y, 5.0f - 1e-3f);
}

TEST_F(MeshTest, TransformVerticesRecomputesPlanes)
{
    zCPolygon* poly = Triangle(zVEC3(0, 0, 0), zVEC3(1, 0, 0), zVEC3(0, 1, 0));
    zMAT4 move = MakeTranslationMatrix(zVEC3(0, 0, 5));
    // The second argument also refreshes the mesh box, as the check on maxs.z shows.
    mesh.TransformVertices(move, 1);
    // Distance is the normal dotted with a point on the plane: (0,0,-1)·(0,0,5) = -5, where it was
    // 0 before the move.
    EXPECT_FLOAT_EQ(poly->GetPlane().distance, -5.0f);
    EXPECT_GE(mesh.bbox3D.maxs.z, 5.0f - 1e-3f);
}

TEST_F(MeshTest, VertexNormalsBySmoothingAngle)
{
    // Created on the heap and released once at the end, after both per-case meshes have been
    // destroyed.
    zCMaterial* material = new zCMaterial();  // smooth, 60 degrees
    struct Case {
        float degrees;
        bool averaged;
    };
    // The angle between the two polygon normals equals the hinge angle: 30 is under the material's
    // 60 and is smoothed, 90 is over it and is not.
    for (const Case c : {Case{30.0f, true}, Case{90.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        zCMesh hinge;
        // Two triangles sharing the edge (0,0,0)-(0,0,1), the second turned by the angle.
        const float rad = c.degrees * 3.14159265f / 180.0f;
        zCVertex* e0 = hinge.AddVertex(zVEC3(0, 0, 0));
        zCVertex* e1 = hinge.AddVertex(zVEC3(0, 0, 1));
        zCVertex* left = hinge.AddVertex(zVEC3(-1, 0, 0));
        zCVertex* right = hinge.AddVertex(zVEC3(std::cos(rad), std::sin(rad), 0));
        // Corner 0 of p and corner 1 of q are both e0, which is why those two features are
        // compared against the averaged normal.
        zCPolygon* p = hinge.AddPoly(e0, e1, left);
        zCPolygon* q = hinge.AddPoly(e1, e0, right);
        p->SetMaterial(material);
        q->SetMaterial(material);
        // The second argument 0 asks for the non-spatial method; the spatial one is tested below.
        hinge.CalcVertexNormals(zMESH_VERTNORMAL_SMOOTH, 0);
        zVEC3 average = p->GetNormal() + q->GetNormal();
        average.Normalize();
        ExpectVec(p->feature[0]->normal, c.averaged ? average : p->GetNormal());
        ExpectVec(q->feature[1]->normal, c.averaged ? average : q->GetNormal());
        // The corner that is not shared keeps its polygon's normal.
        ExpectVec(p->feature[2]->normal, p->GetNormal());

        // AVERAGE blends the shared corner regardless of the angle, and FLAT gives each corner its
        // own polygon's normal, so both checks hold at 30 and at 90 degrees.
        hinge.CalcVertexNormals(zMESH_VERTNORMAL_AVERAGE, 0);
        ExpectVec(p->feature[0]->normal, average);
        hinge.CalcVertexNormals(zMESH_VERTNORMAL_FLAT, 0);
        ExpectVec(p->feature[0]->normal, p->GetNormal());
    }
    material->Release();
}

TEST_F(MeshTest, SpatialVertexNormalsAreNotAvailable)
{
    // The catcher turns the error box into an ErrorBoxShown exception so the test can observe it.
    ErrorBoxCatcher catcher;
    // A second argument of 1 asks for spatial vertex normals, which ends in an error box.
    EXPECT_THROW(mesh.CalcVertexNormals(0, 1), ErrorBoxShown);
}

TEST_F(MeshTest, PolygonWithoutMaterialIsFatalUnlessFlagged)
{
    zCPolygon* poly = Triangle(zVEC3(0, 0, 0), zVEC3(1, 0, 0), zVEC3(0, 1, 0));
    // With this flag set, a polygon that lacks a material is accepted.
    poly->flags = zPOLY_FLAG_NO_MATERIAL_B;
    EXPECT_NO_THROW(mesh.CheckPolyMaterials());
    poly->flags = 0;
    // Without the flag, the check is fatal, and the report line names the mesh it came from.
    EXPECT_THROW(mesh.CheckPolyMaterials(), zTFatalAbort);
    EXPECT_TRUE(HasLine("zMesh: poly without material ! (" + std::string(mesh.meshName) + ")"));
}

TEST_F(MeshTest, LoadedFormBecomesEditableAndFreesCleanly)
{
    // A loaded mesh: contiguous blocks, polygons pointing into the shared features.
    mesh.AllocContiguous(4, 2, 4);
    const zVEC3 corners[4] = {zVEC3(0, 0, 0), zVEC3(1, 0, 0), zVEC3(0, 1, 0), zVEC3(1, 1, 0)};
    for (int i = 0; i < 4; ++i) {
        mesh.ContiguousVertex(i)->position = corners[i];
        mesh.ContiguousFeature(i)->texCoord = zVEC2(static_cast<float>(i), 0.5f);
    }
    // Both polygons use corners 1 and 2, so they point at the same two feature records until
    // UnshareFeatures runs.
    const int order[2][3] = {{0, 1, 2}, {1, 3, 2}};
    for (int p = 0; p < 2; ++p) {
        zCPolygon* poly = mesh.ContiguousPoly(p);
        poly->AllocPointerLists(3);
        for (int k = 0; k < 3; ++k) {
            poly->vertex[k] = mesh.ContiguousVertex(order[p][k]);
            poly->feature[k] = mesh.ContiguousFeature(order[p][k]);
        }
        poly->CalcNormal();
    }
    // Each feature's static light becomes opaque black, here checked on the last feature.
    mesh.ResetLightColors();
    EXPECT_EQ(mesh.ContiguousFeature(3)->lightStat, zCOLOR(0, 0, 0, 255));

    // After this, the contiguous blocks are gone and each polygon owns its feature records.
    mesh.UnshareFeatures();
    EXPECT_EQ(mesh.vertArray, nullptr);
    EXPECT_EQ(mesh.featList, nullptr);
    ASSERT_EQ(mesh.numPoly, 2);
    EXPECT_TRUE(mesh.polyList[1]->OwnsFeatures());
    // Each polygon has its own copies now.
    EXPECT_NE(mesh.polyList[0]->feature[1], mesh.polyList[1]->feature[0]);
    // Copies keep their texture coordinates: polygon 1's second corner is vertex 3, whose u was
    // set to 3.
    EXPECT_FLOAT_EQ(mesh.polyList[1]->feature[1]->texCoord.x, 3.0f);

    // The unshared mesh deletes like an editable one: polygon 0 takes only vertex 0, because 1 and
    // 2 remain in polygon 1, which leaves 3 vertices.
    mesh.DeletePoly(0);
    EXPECT_EQ(mesh.numVert, 3);
    // Adding a vertex and a polygon afterwards works on the editable lists.
    mesh.AddPoly(mesh.AddVertex(zVEC3(5, 5, 5)), mesh.vertList[0], mesh.vertList[1]);
    EXPECT_EQ(mesh.numPoly, 2);
}
