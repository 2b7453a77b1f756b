// Reading a kept page: title, readable text without scripts or styles, entities, links.
#include "kit/net/HtmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(HtmlDocumentTest, ReadableTextDropsTagsScriptsAndStylesAndDecodesEntities) {
  struct Case {
    const char* html;
    const char* text;
  };
  const Case cases[] = {
      {"<p>一</p><p>二</p>", "一\n二"},
      {"<P>A<BR>B</P>", "A\nB"},
      {"<script>alert('x')</script>正文<SCRIPT type=x>y()</SCRIPT>", "正文"},
      {"<style>p{color:red}</style><!-- 注释 <p>隐</p> -->可见", "可见"},
      {"<head><title>T</title></head><body>B</body>", "B"},
      {"a &amp; b &lt;c&gt; &quot;d&quot; &#20998;&#x4EAB; &nbsp;e &bogus; &#xZZ;", "a & b <c> \"d\" 分享 e &bogus; &#xZZ;"},
      {"  多   空格\t\n\n  行  ", "多 空格\n行"},
      {"<p>未闭合", "未闭合"},
      {"<script>never ends", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::HtmlDocument(c.html).readableText(), c.text) << c.html;
}

TEST(HtmlDocumentTest, TextWithBreaksKeepsLineAndParagraphBreaksOnly) {
  struct Case {
    const char* html;
    const char* text;
  };
  const Case cases[] = {
      {"<p>一</p><p>二</p>", "一\n\n二"},
      {"<P>A<BR>B</P>", "A\nB"},
      {"A<br/><br />B", "A\n\nB"},
      {"<div><p>甲<br></p></div>\n\n<div>乙</div>", "甲\n\n乙"},
      {"  多   空格\t\n\n  一 行 ", "多 空格 一 行"},
      {"<h1>标题</h1>正文<ul><li>一</li><li>二</li></ul>", "标题\n\n正文\n\n一\n\n二"},
      {"<br><p></p>只有<b>一</b>行<br><br>", "只有一行"},
      {"<script>x()</script><p>&lt;b&gt; &#10;&amp;</p>", "<b> &"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(kit::HtmlDocument(c.html).textWithBreaks(), c.text) << c.html;
}

TEST(HtmlDocumentTest, TitleAndLinksAreReadAsWritten) {
  kit::HtmlDocument page(
      "<html><head><title> 雀鸣 &amp; 币 </title></head><body>"
      "<a href=\"lz:WeiXinShare&k1=A=B&amp;k2=C\">分享</a>"
      "<A class=x HREF='next.html'>下一<b>页</b></A>"
      "<a href=plain>无引号</a><a name=anchor>无地址</a><abbr>不是链接</abbr></body></html>");
  EXPECT_EQ(page.title(), "雀鸣 & 币");
  const auto links = page.links();
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].href, "lz:WeiXinShare&k1=A=B&k2=C");
  EXPECT_EQ(links[0].text, "分享");
  EXPECT_EQ(links[1].href, "next.html");
  EXPECT_EQ(links[1].text, "下一页");
  EXPECT_EQ(links[2].href, "plain");
  EXPECT_TRUE(kit::HtmlDocument("<p>no title</p>").title().empty());
}

}  // namespace
